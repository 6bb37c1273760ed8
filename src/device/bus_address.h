#pragma once
// The addresses a controller can have on the bus; 0 is the broadcast that every controller takes and none
// answers.
namespace tx {

inline constexpr int kBroadcastAddress = 0;
inline constexpr int kLowestAddress = 1;
inline constexpr int kHighestAddress = 247;

}  // namespace tx

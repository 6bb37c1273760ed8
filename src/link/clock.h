#pragma once
// Wall time for time stamps and a monotonic millisecond count for the RTU gap. Tests use a manual clock.
#include <cstdint>

namespace tx {

struct LocalTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t NowMs() const = 0;  // monotonic
    virtual LocalTime Local() const = 0;
    virtual void WaitMs(int ms) = 0;  // blocks on a real clock; a manual clock just moves on
};

}  // namespace tx

#pragma once
// A clock moved by hand, for tests: nothing passes unless the test (or a wait) moves it on.
#include <cstdint>
#include <vector>

#include "link/clock.h"

namespace tx {

class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t startMs = 0);

    std::int64_t NowMs() const override;
    // The local time last set, moved on by every millisecond advanced since (calendar carries included).
    LocalTime Local() const override;
    // Moves the clock on by ms and records the wait, so a test can assert how long the code waited.
    void WaitMs(int ms) override;

    void Advance(std::int64_t ms);
    void SetLocal(const LocalTime& local);

    const std::vector<int>& Waits() const { return waits_; }
    std::int64_t TotalWaitedMs() const;
    void ClearWaits() { waits_.clear(); }

private:
    std::int64_t nowMs_;
    LocalTime localBase_{2024, 1, 1, 0, 0, 0, 0};
    std::int64_t localBaseAtMs_;
    std::vector<int> waits_;
};

}  // namespace tx

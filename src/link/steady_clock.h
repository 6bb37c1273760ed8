#pragma once
// The real clock: a monotonic millisecond count, the local wall time, and short blocking waits.
#include "link/clock.h"

namespace tx {

class SystemClock : public Clock {
public:
    std::int64_t NowMs() const override;
    LocalTime Local() const override;
    // Blocks the calling thread; used only for the RTU gap of a little over 20 ms.
    void WaitMs(int ms) override;
};

}  // namespace tx

#include "link/steady_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tx {

std::int64_t SystemClock::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

LocalTime SystemClock::Local() const {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime t;
    t.Year = parts.tm_year + 1900;
    t.Month = parts.tm_mon + 1;
    t.Day = parts.tm_mday;
    t.Hour = parts.tm_hour;
    t.Minute = parts.tm_min;
    t.Second = parts.tm_sec;
    t.Millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}

void SystemClock::WaitMs(int ms) {
    if (ms <= 0) return;
    // Sleeping to a deadline on the steady clock: the caller re-reads NowMs, so an early wake only loops.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds{ms});
}

}  // namespace tx

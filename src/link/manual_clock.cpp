/*
 * A test clock whose millisecond count moves only through Advance or WaitMs. Local time is derived
 * rather than stored: the last SetLocal value becomes a calendar point, the milliseconds passed
 * since then are added, and the result is split back into fields. Carries across days, months and
 * years therefore come from the std::chrono calendar.
 */
#include "link/manual_clock.h"

#include <chrono>
#include <numeric>

namespace tx {

namespace {

using Millis = std::chrono::sys_time<std::chrono::milliseconds>;

// The local time's fields taken as a plain calendar point; no time zone is involved.
Millis ToPoint(const LocalTime& t) {
    using namespace std::chrono;
    const sys_days day = year{t.Year} / month{static_cast<unsigned>(t.Month)} / static_cast<unsigned>(t.Day);
    return day + hours{t.Hour} + minutes{t.Minute} + seconds{t.Second} + milliseconds{t.Millisecond};
}

LocalTime FromPoint(Millis point) {
    using namespace std::chrono;
    const sys_days day = floor<days>(point);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{point - day};
    LocalTime t;
    t.Year = static_cast<int>(ymd.year());
    t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    t.Hour = static_cast<int>(time.hours().count());
    t.Minute = static_cast<int>(time.minutes().count());
    t.Second = static_cast<int>(time.seconds().count());
    t.Millisecond = static_cast<int>(time.subseconds().count());
    return t;
}

}  // namespace

ManualClock::ManualClock(std::int64_t startMs) : nowMs_(startMs), localBaseAtMs_(startMs) {}

std::int64_t ManualClock::NowMs() const { return nowMs_; }

LocalTime ManualClock::Local() const {
    // Example: with the base 2024-01-01 00:00:00 set at 0 ms, a count of 90000000 ms gives
    // 2024-01-02 01:00:00.
    return FromPoint(ToPoint(localBase_) + std::chrono::milliseconds{nowMs_ - localBaseAtMs_});
}

void ManualClock::WaitMs(int ms) {
    // Every wait is recorded, including zero and negative ones, but only positive waits move the
    // clock.
    waits_.push_back(ms);
    if (ms > 0) Advance(ms);
}

void ManualClock::Advance(std::int64_t ms) { nowMs_ += ms; }

void ManualClock::SetLocal(const LocalTime& local) {
    localBase_ = local;
    localBaseAtMs_ = nowMs_;
}

std::int64_t ManualClock::TotalWaitedMs() const {
    return std::accumulate(waits_.begin(), waits_.end(), std::int64_t{0});
}

}  // namespace tx

/*
 * Converts between calendar readings and seconds counted from 2000, and supplies the machine clock
 * and the manual one. Both directions go through a day count from 1970, shifted by a constant to
 * start at 2000. The manual clock stores just the seconds and rebuilds the calendar date on each
 * read. To follow a scene it starts a routine that adds frame time until the clock's generation
 * number moves on.
 */
#include "platform/device_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/routine.h"
#include "platform/scene.h"

namespace carlot::platform {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

/* Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's days_from_civil). */
int64_t DaysFromCivil(int64_t year, int month, int day) {
    // The year is counted from March, so a leap day comes last and shifts no other month.
    // 2000-01-01 therefore belongs to year 1999, day 306.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so negative years are shifted first to round down to their
    // 400-year era.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

/* The date `days` after 1970-01-01 (civil_from_days). */
void CivilFromDays(int64_t days, LocalDateTime& out) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Takes the leap days out before dividing by 365. Day 1460 is a 29 February: (1460 - 1) / 365
    // keeps it in year 3, where a plain division would give 4.
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    out.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    out.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    out.year = static_cast<int>(yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0));
}

// 10957 days.
const int64_t kDays1970To2000 = DaysFromCivil(2000, 1, 1);

}  // namespace

double SecondsSince2000(const LocalDateTime& time) {
    const int64_t days = DaysFromCivil(time.year, time.month, time.day) - kDays1970To2000;
    const int64_t seconds =
        days * kSecondsPerDay + int64_t{time.hour} * 3600 + int64_t{time.minute} * 60 + time.second;
    return static_cast<double>(seconds) + time.millisecond / 1000.0;
}

LocalDateTime LocalDateTimeFromSecondsSince2000(double seconds) {
    LocalDateTime out;
    const double whole = std::floor(seconds);
    const auto total = static_cast<int64_t>(whole);
    int64_t days = total / kSecondsPerDay;
    int64_t rest = total % kSecondsPerDay;
    // Before 2000 the remainder is negative, so a day is borrowed: -0.5 floors to -1, which
    // becomes day -1 and second 86399, read as 1999-12-31 23:59:59.500.
    if (rest < 0) {
        rest += kSecondsPerDay;
        --days;
    }
    CivilFromDays(days + kDays1970To2000, out);
    out.hour = static_cast<int>(rest / 3600);
    out.minute = static_cast<int>(rest % 3600 / 60);
    out.second = static_cast<int>(rest % 60);
    out.millisecond = static_cast<int>(std::floor((seconds - whole) * 1000.0));
    // A tiny negative input such as -1e-20 floors to -1 and leaves a fraction that rounds to 1.0,
    // hence 1000 milliseconds.
    if (out.millisecond > 999) {
        out.millisecond = 999;
    }
    return out;
}

LocalDateTime SystemClock::Now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sinceEpoch = now.time_since_epoch();
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    LocalDateTime out;
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    // A leap second reads as the last second of its minute.
    out.second = local.tm_sec > 59 ? 59 : local.tm_sec;
    // Before 1970 the remainder is negative and is wrapped into 0..999.
    out.millisecond = static_cast<int>(millis < 0 ? millis + 1000 : millis);
    return out;
}

ManualClock::ManualClock(const LocalDateTime& start) : _seconds(SecondsSince2000(start)) {}

LocalDateTime ManualClock::Now() const {
    return LocalDateTimeFromSecondsSince2000(_seconds);
}

void ManualClock::Set(const LocalDateTime& time) {
    _seconds = SecondsSince2000(time);
}

void ManualClock::Advance(double seconds) {
    // A NaN or infinity added once would stay in the reading until the next Set.
    if (std::isfinite(seconds)) {
        _seconds += seconds;
    }
}

namespace {

/* Moves `clock` by each frame's unscaled time while `generation` is the clock's current one. */
Routine FollowScene(ManualClock& clock, Scene& scene, const uint64_t& currentGeneration,
                    uint64_t generation) {
    double last = scene.GetTime().unscaledTime;
    while (true) {
        co_await WaitFrames{1};
        // Checked after the wait and before advancing, so a stopped follower adds no further
        // frame.
        if (currentGeneration != generation) {
            co_return;
        }
        const double now = scene.GetTime().unscaledTime;
        clock.Advance(now - last);
        last = now;
    }
}

}  // namespace

void ManualClock::FollowFrames(Scene& scene) {
    // Raising the generation first ends an earlier follower, so two never advance the clock
    // together.
    const uint64_t generation = ++_followGeneration;
    // Owned by this clock's life: the routine never resumes once the clock is gone.
    scene.Routines().Start(Life(), FollowScene(*this, scene, _followGeneration, generation), this);
}

}  // namespace carlot::platform

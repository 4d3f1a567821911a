#pragma once

#include <cstdint>

#include "platform/object.h"

namespace carlot::platform {

class Scene;

/* A date and time of the device's local calendar (no time zone, no daylight-saving flag: the
   wall clock as the player sees it). */
struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    bool operator==(const LocalDateTime&) const = default;
};

/* Seconds from 2000-01-01 00:00 to `time` counted on the calendar, as a plain difference of
   the two wall-clock readings (a daylight-saving change moves it like any other clock change).
   Negative before 2000. */
double SecondsSince2000(const LocalDateTime& time);
/* The calendar date and time `seconds` after 2000-01-01 00:00 (milliseconds truncated). */
LocalDateTime LocalDateTimeFromSecondsSince2000(double seconds);

/* The device's clock: the local date and time now. Game logic asks this service and never the
   machine's clock, so tests and the simulator can set the time and move it. */
class IDeviceClock {
public:
    virtual ~IDeviceClock() = default;
    virtual LocalDateTime Now() const = 0;
};

/* The real local time of the machine; the one place in the game that reads the wall clock. */
class SystemClock final : public IDeviceClock {
public:
    LocalDateTime Now() const override;
};

/* A clock that only moves when told: tests and the simulator set it, move it forward or back,
   or let it follow the frames of a scene (real frame time, as a device clock would move while
   the game runs). */
class ManualClock final : public IDeviceClock, public Object {
public:
    explicit ManualClock(const LocalDateTime& start = {});

    LocalDateTime Now() const override;
    /* Seconds since 2000-01-01 00:00 of the current reading. */
    double SecondsNow() const { return _seconds; }

    void Set(const LocalDateTime& time);
    /* Moves the clock by `seconds` (negative: back). */
    void Advance(double seconds);

    /* From the next frame on, advances by the unscaled time each frame of `scene` takes, until
       `StopFollowing` or until this clock or the scene goes away. Following a new scene stops
       following the old one. */
    void FollowFrames(Scene& scene);
    void StopFollowing() { ++_followGeneration; }

private:
    double _seconds = 0.0;
    // Each FollowFrames/StopFollowing starts a new generation; a follower of an older one ends.
    uint64_t _followGeneration = 0;
};

}  // namespace carlot::platform

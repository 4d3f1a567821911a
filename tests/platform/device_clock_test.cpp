/*
 * Checks the conversion between calendar dates and seconds since 2000, and the clocks built on it.
 * The C library's calendar serves as an independent reference for the arithmetic. The manual clock
 * is moved by hand or by the frames of a scene, and following ends when it is told to stop or when
 * the clock is destroyed.
 */
#include "platform/device_clock.h"

#include <gtest/gtest.h>

#include <ctime>

#include "platform/scene.h"

namespace carlot::platform {
namespace {

/* Seconds since 2000-01-01 00:00 by the C library's UTC calendar, as a reference. */
double ReferenceSeconds(const LocalDateTime& t) {
    std::tm fields{};
    // The C structure counts years from 1900 and months from 0.
    fields.tm_year = t.year - 1900;
    fields.tm_mon = t.month - 1;
    fields.tm_mday = t.day;
    fields.tm_hour = t.hour;
    fields.tm_min = t.minute;
    fields.tm_sec = t.second;
    std::tm epoch{};
    // 100 stands for the year 2000; the month stays 0, which is January.
    epoch.tm_year = 100;
    epoch.tm_mday = 1;
    // timegm reads the fields as UTC, so no time zone or daylight saving shift gets into the
    // difference. It works in whole seconds, hence the milliseconds are added afterwards.
    return static_cast<double>(timegm(&fields) - timegm(&epoch)) + t.millisecond / 1000.0;
}

TEST(DeviceClockTest, CalendarSecondsMatchTheReferenceCalendar) {
    // The dates sit where calendar code tends to slip: the leap day of 2000, 2100 which has none,
    // moments before 2000 with negative results, and 2038-01-19 03:14:08, one second past the
    // range of a signed 32-bit time.
    const LocalDateTime cases[] = {
        {2000, 1, 1, 0, 0, 0, 0},      {2000, 2, 29, 23, 59, 59, 0}, {2000, 3, 1, 0, 0, 0, 0},
        {2001, 1, 1, 0, 0, 0, 0},      {2024, 5, 1, 12, 0, 0, 0},    {2100, 3, 1, 6, 30, 15, 250},
        {1999, 12, 31, 23, 59, 59, 0}, {1970, 1, 1, 0, 0, 0, 0},     {2038, 1, 19, 3, 14, 8, 0},
        {2068, 1, 19, 3, 14, 7, 999},
    };
    for (const LocalDateTime& t : cases) {
        SCOPED_TRACE(std::to_string(t.year) + "-" + std::to_string(t.month) + "-" +
                     std::to_string(t.day));
        EXPECT_DOUBLE_EQ(SecondsSince2000(t), ReferenceSeconds(t));
        EXPECT_EQ(LocalDateTimeFromSecondsSince2000(SecondsSince2000(t)), t);
    }
    EXPECT_DOUBLE_EQ(SecondsSince2000({2000, 1, 1, 0, 0, 0, 0}), 0.0);
    EXPECT_DOUBLE_EQ(SecondsSince2000({1999, 12, 31, 23, 59, 59, 0}), -1.0);
}

TEST(DeviceClockTest, TheSystemClockReadsTheMachinesLocalTime) {
    // The machine's clock runs on during the test, so the reading is bracketed by one taken before
    // and one after.
    const std::time_t before = std::time(nullptr);
    const LocalDateTime now = SystemClock().Now();
    const std::time_t after = std::time(nullptr);
    std::tm local{};
    localtime_r(&before, &local);
    const double seconds = SecondsSince2000(now);
    const double low = ReferenceSeconds({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                         local.tm_hour, local.tm_min, local.tm_sec, 0});
    EXPECT_GE(seconds, low);
    // The extra second makes room for the fraction that the whole-second readings leave out.
    EXPECT_LE(seconds, low + static_cast<double>(after - before) + 1.0);
    EXPECT_GE(now.millisecond, 0);
    EXPECT_LE(now.millisecond, 999);
}

TEST(DeviceClockTest, AManualClockMovesOnlyWhenTold) {
    ManualClock clock({2024, 12, 31, 23, 59, 30, 0});
    EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 12, 31, 23, 59, 30, 0}));

    clock.Advance(45.5);
    // 23:59:30 plus 45.5 seconds is 15.5 seconds past midnight, which carries through day, month
    // and year.
    EXPECT_EQ(clock.Now(), (LocalDateTime{2025, 1, 1, 0, 0, 15, 500}));
    clock.Advance(-3600.0);
    EXPECT_EQ(clock.Now(), (LocalDateTime{2024, 12, 31, 23, 0, 15, 500}));

    clock.Set({2000, 1, 1, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(clock.SecondsNow(), 0.0);
}

TEST(DeviceClockTest, AFollowingClockMovesWithTheFramesRealTime) {
    Scene scene;
    ManualClock clock({2024, 5, 1, 12, 0, 0, 0});
    const double start = clock.SecondsNow();
    clock.FollowFrames(scene);
    scene.SetTimeScale(0.5f);  // game time runs slow: the clock does not
    for (int i = 0; i < 600; ++i) {
        scene.RunFrame(1.0f / 60.0f);
    }
    // 600 frames of 1/60 second are 10 seconds of real time; at the game's half speed it would be
    // 5. The tolerance covers the rounding of 1/60 as a float.
    EXPECT_NEAR(clock.SecondsNow() - start, 10.0, 1e-4);

    clock.Advance(100.0);  // manual moves still apply while following
    scene.RunFrame(0.5f);
    // 10 from the frames, 100 by hand and 0.5 from this frame.
    EXPECT_NEAR(clock.SecondsNow() - start, 110.5, 1e-4);

    clock.StopFollowing();
    scene.RunFrame(1.0f);
    EXPECT_NEAR(clock.SecondsNow() - start, 110.5, 1e-4);
}

TEST(DeviceClockTest, AClockGoneBeforeItsSceneIsNoLongerMoved) {
    Scene scene;
    {
        ManualClock clock;
        clock.FollowFrames(scene);
        scene.RunFrame(0.1f);
        // Following takes up one routine in the scene, which is what has to be gone after the
        // clock's death.
        EXPECT_EQ(scene.Routines().Count(), 1u);
    }
    scene.RunFrame(0.1f);  // must not touch the destroyed clock
    EXPECT_EQ(scene.Routines().Count(), 0u);
}

}  // namespace
}  // namespace carlot::platform

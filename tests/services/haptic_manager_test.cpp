/*
 * Checks when a vibration request reaches the motor and when it is held back. Each test drives a
 * HapticManager with a clock set by hand and a silent motor that counts pulses, continuous
 * vibrations and stops. A request first has to pass two switches, the player's setting and the
 * remote one, and then the cool-down left by the previous vibration. Played vibrations start a
 * cool-down, refused ones do not, and a stop clears it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/haptics.h"
#include "platform/log.h"
#include "services/haptic_manager.h"

namespace carlot::services {
namespace {

using platform::HapticKind;

constexpr const char* kTooMany =
    "[Haptic Manager] You may using Haptics a lot.Try to use continuous haptic";

// The clock callback captures this fixture's address, so a copied or moved fixture would still
// read the time of the old one. The motor is declared before the manager that points to it. Tests
// move time by assigning to the clock value; nothing advances it by itself.
struct HapticFixture {
    double now = 0.0;
    platform::NullHapticsService motor;
    HapticManager haptics{&motor, [this] { return now; }};
};

TEST(HapticManagerTest, TwoPulsesATenthApartPlayOnceThenAgainAfterTheCoolDown) {
    HapticFixture f;
    platform::LogCapture log;
    f.haptics.HapticLight();
    f.now = 0.1;
    // Refused with one warning. The refusal does not lengthen the cool-down: if it began again
    // here at 0.1, the pulse at 0.2 would be refused as well.
    f.haptics.HapticLight();
    EXPECT_EQ(f.motor.PulseCount(HapticKind::LightImpact), 1);
    EXPECT_TRUE(log.Contains(kTooMany, platform::LogLevel::Warning));
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);

    // The exact end of the cool-down already counts as free.
    f.now = 0.2;
    f.haptics.HapticLight();
    EXPECT_EQ(f.motor.PulseCount(HapticKind::LightImpact), 2);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 1);
}

TEST(HapticManagerTest, EachPulsePlaysItsKind) {
    // The pulse is held as a pointer to a member function, so one loop can drive the four methods.
    struct Case {
        const char* name;
        void (HapticManager::*pulse)();
        HapticKind kind;
    };
    const std::vector<Case> cases = {
        {"HapticLight", &HapticManager::HapticLight, HapticKind::LightImpact},
        {"HapticMedium", &HapticManager::HapticMedium, HapticKind::MediumImpact},
        {"HapticFailure", &HapticManager::HapticFailure, HapticKind::Failure},
        {"HapticUpgrade", &HapticManager::HapticUpgrade, HapticKind::Selection},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so neither a running cool-down nor earlier counts carry
        // over.
        HapticFixture f;
        (f.haptics.*c.pulse)();
        (f.haptics.*c.pulse)();  // inside the cool-down
        for (HapticKind kind : {HapticKind::Selection, HapticKind::Failure, HapticKind::LightImpact,
                                HapticKind::MediumImpact}) {
            // The other kinds are checked for zero too, which catches a method that plays the
            // wrong kind or an extra one. The second call must leave the count at 1.
            EXPECT_EQ(f.motor.PulseCount(kind), kind == c.kind ? 1 : 0);
        }
    }
}

TEST(HapticManagerTest, NothingVibratesWhileTheSettingOrTheRemoteSwitchIsOff) {
    // One switch is turned off at a time, which shows that either of them is enough to silence the
    // motor.
    for (bool settingOff : {true, false}) {
        SCOPED_TRACE(settingOff ? "setting off" : "remote switch off");
        HapticFixture f;
        if (settingOff) {
            f.haptics.SettingsChanged(false);
        } else {
            f.haptics.SetActiveHaptic(false);
        }
        platform::LogCapture log;
        f.haptics.HapticLight();
        f.haptics.HapticMedium();  // no cool-down warning: nothing was played
        f.haptics.ContinuousLight();
        f.haptics.ContinuousMedium();
        EXPECT_EQ(f.motor.PulseCount(HapticKind::LightImpact), 0);
        EXPECT_EQ(f.motor.PulseCount(HapticKind::MediumImpact), 0);
        EXPECT_EQ(f.motor.ContinuousCount(HapticKind::LightImpact), 0);
        EXPECT_EQ(f.motor.ContinuousCount(HapticKind::MediumImpact), 0);
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0);
        // A request refused by a switch starts no cool-down.
        EXPECT_TRUE(f.haptics.IsReady());

        // Both are turned on, so the same lines serve both rounds. The pulse then plays although
        // the clock has not moved since the refused requests.
        f.haptics.SettingsChanged(true);
        f.haptics.SetActiveHaptic(true);
        f.haptics.HapticLight();
        EXPECT_EQ(f.motor.PulseCount(HapticKind::LightImpact), 1);
    }
}

// A continuous light respects a running cool-down, while a continuous medium does not wait. It
// stops a light one and takes its place, or plays straight over another medium.
TEST(HapticManagerTest, ContinuousVibrationsFollowTheCoolDownAndAMediumCutsALightShort) {
    HapticFixture f;
    f.haptics.ContinuousLight();
    EXPECT_EQ(f.motor.ContinuousCount(HapticKind::LightImpact), 1);
    const platform::ContinuousHaptic& last = f.motor.LastContinuous();
    EXPECT_FLOAT_EQ(last.intensity, 0.3f);
    EXPECT_FLOAT_EQ(last.sharpness, 0.0f);
    EXPECT_FLOAT_EQ(last.duration, 0.5f);

    f.now = 0.05;
    f.haptics.ContinuousLight();  // cooling down: skipped
    EXPECT_EQ(f.motor.ContinuousCount(HapticKind::LightImpact), 1);

    f.now = 0.1;
    f.haptics.ContinuousMedium();  // stops the light one first
    EXPECT_EQ(f.motor.StopCount(), 1);
    EXPECT_EQ(f.motor.ContinuousCount(HapticKind::MediumImpact), 1);
    EXPECT_EQ(f.motor.LastContinuous().kind, HapticKind::MediumImpact);

    f.now = 0.15;
    f.haptics.ContinuousMedium();  // after a medium one: plays over it without a stop
    EXPECT_EQ(f.motor.StopCount(), 1);
    EXPECT_EQ(f.motor.ContinuousCount(HapticKind::MediumImpact), 2);

    // The last vibration's cool-down runs its full length.
    f.now = 0.3;
    // The second medium started at 0.15 and holds until 0.35. The first one's end at 0.3 must not
    // free the manager early.
    EXPECT_FALSE(f.haptics.IsReady());
    f.now = 0.35;
    EXPECT_TRUE(f.haptics.IsReady());
}

// The second pulse comes 0.05 s after the first and would be refused without the stop in between.
TEST(HapticManagerTest, StoppingEndsTheCoolDown) {
    HapticFixture f;
    f.haptics.HapticMedium();
    f.now = 0.05;
    f.haptics.StopHaptic();
    EXPECT_EQ(f.motor.StopCount(), 1);
    f.haptics.HapticMedium();
    EXPECT_EQ(f.motor.PulseCount(HapticKind::MediumImpact), 2);
}

// At 0.25 the light one's end at 0.2 has passed, but the medium one holds until 0.3. The end of an
// older cool-down must not clear a newer one.
TEST(HapticManagerTest, ALaterCoolDownIsNotCutShortByAnEarlierOne) {
    HapticFixture f;
    f.haptics.ContinuousLight();  // cool-down until 0.2
    f.now = 0.1;
    f.haptics.ContinuousMedium();  // its own cool-down until 0.3
    f.now = 0.25;
    platform::LogCapture log;
    f.haptics.HapticLight();
    EXPECT_EQ(f.motor.PulseCount(HapticKind::LightImpact), 0);
    EXPECT_TRUE(log.Contains(kTooMany, platform::LogLevel::Warning));
}

TEST(HapticManagerTest, WithoutAMotorNothingBreaks) {
    // Neither a motor nor a clock is given, so each method has to cope without calling them.
    HapticManager haptics(nullptr, {});
    haptics.HapticLight();
    haptics.ContinuousMedium();
    haptics.StopHaptic();
    EXPECT_TRUE(haptics.IsReady());
}

}  // namespace
}  // namespace carlot::services

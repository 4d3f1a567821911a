/*
 * Checks the sound, music and vibration switches from the stored number to the service that obeys
 * it. A press flips the stored value, saves it and tells only the service concerned. The first
 * tests look at storage and notification separately; the later ones install the game's sound and
 * vibration over silent devices and watch what plays. Stored switches are read when that
 * installation runs, so a test that needs one off has to store it before.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_device.h"
#include "platform/haptics.h"
#include "platform/memory_preference_store.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/sqlite_preference_store.h"
#include "services/haptic_manager.h"
#include "services/settings.h"
#include "services/sound_and_haptics.h"
#include "services/sound_manager.h"
#include "support/temp_dir.h"

namespace carlot::services {
namespace {

TEST(SettingsTest, KeysAreTheSwitchNamesAndANeverSetSwitchIsOn) {
    EXPECT_EQ(SettingsKey(SettingsType::Sound), "Sound");
    EXPECT_EQ(SettingsKey(SettingsType::Music), "Music");
    EXPECT_EQ(SettingsKey(SettingsType::Haptic), "Haptic");
    platform::MemoryPreferenceStore store;
    EXPECT_TRUE(IsSettingOn(store, SettingsType::Music));
    // The number is stored under the switch's name, which ties existing players' saved settings to
    // these names.
    store.SetInt("Music", 0);
    EXPECT_FALSE(IsSettingOn(store, SettingsType::Music));
    store.SetInt("Music", 2);  // only 1 is on
    EXPECT_FALSE(IsSettingOn(store, SettingsType::Music));
}

TEST(SettingsTest, EveryPressFlipsTheStoredSwitchAndSavesItAtOnce) {
    test::TempDir dir("settings");
    const std::string path = dir.File("prefs.sqlite");
    {
        platform::SqlitePreferenceStore store(path);
        platform::Scene scene;
        scene.Services().Set<platform::IPreferenceStore>(&store);
        for (SettingsType type : {SettingsType::Sound, SettingsType::Music, SettingsType::Haptic}) {
            SCOPED_TRACE(std::string(SettingsKey(type)));
            // The result is the new state. A switch never set counts as on, so the first press
            // turns it off and stores 0, and the second stores 1.
            EXPECT_FALSE(ToggleSetting(scene, type));
            EXPECT_EQ(store.GetInt(std::string(SettingsKey(type))), 0);
            EXPECT_TRUE(ToggleSetting(scene, type));
            EXPECT_EQ(store.GetInt(std::string(SettingsKey(type))), 1);
        }
        // A third press leaves Music at 0, so the reopened file holds a value that differs from
        // the default.
        ToggleSetting(scene, SettingsType::Music);
        // No explicit save: the press saved.
    }
    platform::SqlitePreferenceStore reopened(path);
    // The default of -1 tells a missing entry apart from a stored 0 or 1.
    EXPECT_EQ(reopened.GetInt("Sound", -1), 1);
    EXPECT_EQ(reopened.GetInt("Music", -1), 0);
    EXPECT_EQ(reopened.GetInt("Haptic", -1), 1);
}

TEST(SettingsTest, APressTellsTheServiceItConcerns) {
    platform::MemoryPreferenceStore store;
    platform::Scene scene;
    platform::HeadlessAudioService audio;
    HapticManager haptics(nullptr, {});
    scene.Services().Set<platform::IPreferenceStore>(&store);
    scene.Services().Set<platform::IAudioService>(&audio);
    scene.Services().Set<HapticManager>(&haptics);

    // Music goes off and then on again, Sound goes off once. The lists compared below show that
    // each press reaches its own switch with the new state and not the other one.
    ToggleSetting(scene, SettingsType::Music);
    ToggleSetting(scene, SettingsType::Sound);
    ToggleSetting(scene, SettingsType::Music);
    EXPECT_EQ(audio.musicSwitches, (std::vector<bool>{false, true}));
    EXPECT_EQ(audio.soundSwitches, (std::vector<bool>{false}));
    EXPECT_TRUE(haptics.IsSettingsEnabled());
    ToggleSetting(scene, SettingsType::Haptic);
    EXPECT_FALSE(haptics.IsSettingsEnabled());
    EXPECT_EQ(audio.musicSwitches.size(), 2u);  // vibration is not the audio's business
}

/* A scene with the game's sound and vibration over silent outputs, as the game scene has. */
class InstalledSoundTest : public ::testing::Test {
protected:
    // Called by the tests and not by the constructor, so that they can fill the store first. The
    // outputs have to be registered before the last call, which builds the managers on top of
    // them.
    void Install() {
        scene.Services().Set<platform::IPreferenceStore>(&store);
        scene.Services().Set<platform::Resources>(&resources);
        scene.Services().Set<platform::IAudioDevice>(&device);
        scene.Services().Set<platform::IHapticsService>(&motor);
        InstallSoundAndHaptics(scene);
    }
    SoundManager& Sound() { return *scene.GetService<SoundManager>(); }
    // A kind for which no player exists counts as not playing.
    bool Playing(AudioType kind) {
        const platform::IAudioPlayer* player = Sound().PlayerOf(kind);
        return player != nullptr && player->IsPlaying();
    }

    // The store and the outputs are declared before the scene, so they outlive it and the managers
    // it reaches them through.
    platform::MemoryPreferenceStore store;
    platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    platform::NullAudioDevice device;
    platform::NullHapticsService motor;
    platform::Scene scene;
};

TEST_F(InstalledSoundTest, TheThemeStartsWithTheSceneAndTheSwitchesStopWhatTheyConcern) {
    Install();
    EXPECT_TRUE(Playing(AudioType::Theme));
    // One object is registered both as the SoundManager and under the audio interface, so settings
    // and game code act on the same players.
    ASSERT_EQ(scene.GetService<platform::IAudioService>(), &Sound());
    // The interface takes the sound as a plain number, hence the cast.
    scene.GetService<platform::IAudioService>()->PlaySound(static_cast<int>(AudioType::CarHorn5));
    EXPECT_TRUE(Playing(AudioType::CarHorn5));

    // Sound stops the effects already playing and refuses new ones, but the theme belongs to Music
    // and goes on.
    ToggleSetting(scene, SettingsType::Sound);
    EXPECT_FALSE(Playing(AudioType::CarHorn5));
    EXPECT_TRUE(Playing(AudioType::Theme));
    Sound().PlaySound(AudioType::Button);
    EXPECT_FALSE(Playing(AudioType::Button));

    ToggleSetting(scene, SettingsType::Music);
    EXPECT_FALSE(Playing(AudioType::Theme));
    // Turning the switch on again restarts the theme without another call.
    ToggleSetting(scene, SettingsType::Music);
    EXPECT_TRUE(Playing(AudioType::Theme));
}

TEST_F(InstalledSoundTest, StoredSwitchesOffAtStartKeepTheGameQuiet) {
    store.SetInt("Music", 0);
    store.SetInt("Haptic", 0);
    Install();
    EXPECT_FALSE(Playing(AudioType::Theme));
    // With music off no player is created at all, rather than one that is created and kept silent.
    EXPECT_EQ(Sound().PoolSize(), 0u);
    HapticManager* haptics = scene.GetService<HapticManager>();
    ASSERT_NE(haptics, nullptr);
    EXPECT_FALSE(haptics->IsSettingsEnabled());
    haptics->HapticLight();
    EXPECT_EQ(motor.PulseCount(platform::HapticKind::LightImpact), 0);

    // The stored 0 becomes 1, and the installed manager hears of it at once, so the next pulse
    // plays.
    ToggleSetting(scene, SettingsType::Haptic);
    haptics->HapticLight();
    EXPECT_EQ(motor.PulseCount(platform::HapticKind::LightImpact), 1);
}

TEST_F(InstalledSoundTest, TheVibrationCoolDownFollowsTheGameClock) {
    Install();
    HapticManager& haptics = *scene.GetService<HapticManager>();
    haptics.HapticUpgrade();
    // The scene's frames are the only clock here: three of 0.05 s make 0.15 s, and the later 0.1 s
    // frame brings it to 0.25 s, past the cool-down.
    for (int i = 0; i < 3; ++i) {
        scene.RunFrame(0.05f);
    }
    haptics.HapticUpgrade();  // 0.15 s later: still cooling down
    EXPECT_EQ(motor.PulseCount(platform::HapticKind::Selection), 1);
    scene.RunFrame(0.1f);
    haptics.HapticUpgrade();
    EXPECT_EQ(motor.PulseCount(platform::HapticKind::Selection), 2);
}

}  // namespace
}  // namespace carlot::services

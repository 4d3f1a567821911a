#pragma once

#include <memory>
#include <string>

#include "platform/ad_network.h"
#include "platform/device_clock.h"

namespace carlot::platform {
class Scene;
class IPreferenceStore;
class IAnalyticsService;
class MemoryAnalytics;
class NullAudioDevice;
class NullHapticsService;
class MemoryClipboard;
class HeadlessDevice;
class HeadlessPublisher;
class Resources;
}  // namespace carlot::platform

namespace carlot::game {

/* What a headless game (tests, the simulator) runs on. */
struct HeadlessServiceSettings {
    /* The design data folder; empty: the shipped one. */
    std::string dataRoot;
    /* The preference store; null: a store in memory owned by the scene. */
    platform::IPreferenceStore* store = nullptr;
    /* Where analytics events go; null: kept in memory, owned by the scene. */
    platform::IAnalyticsService* analytics = nullptr;
    /* The device clock's start; it then follows the frames. */
    platform::LocalDateTime clockStart{2026, 6, 1, 12, 0, 0, 0};
    /* The test advert network: by default every advert is filled and watched to the end. */
    platform::TestAdNetwork::Settings ads;
    /* A JSON file of remote settings; empty: none (local defaults only). */
    std::string remoteSettingsPath;
};

/* The headless services installed in a scene; all owned by the scene's registry. */
struct HeadlessServices {
    platform::IPreferenceStore* store = nullptr;
    platform::Resources* resources = nullptr;
    /* Null when the settings gave an analytics service of their own. */
    platform::MemoryAnalytics* analytics = nullptr;
    platform::ManualClock* clock = nullptr;
    platform::TestAdNetwork* ads = nullptr;
    platform::NullAudioDevice* audio = nullptr;
    platform::NullHapticsService* haptics = nullptr;
    platform::MemoryClipboard* clipboard = nullptr;
    platform::HeadlessDevice* device = nullptr;
    platform::HeadlessPublisher* publisher = nullptr;
};

/* Registers every engine service a game scene needs, headless: memory or given preference
   store, the data folder, analytics kept in memory, a device clock that follows the frames,
   the test advert network, a silent audio output that keeps time by the frames, a device without
   a vibration motor, clipboard, device and publisher services, and the
   remote settings file if any. The preference adapter finds the store through the scene. */
HeadlessServices InstallHeadlessServices(platform::Scene& scene,
                                         const HeadlessServiceSettings& settings);

/* The game's first scene: the templates of the lot, vehicles and coins from the data, and
   the always-present scene services (sound and vibration, game manager, gameplay manager,
   delayed actions, play statistics, play time, currency, investor offers, adverts, screens). Used
   as the scene's entry point, so "reload the first scene" builds it again. */
void BuildGameScene(platform::Scene& scene);

/* The same game with its interface: the screens, the floating feedback over the lot, the presses
   in the lot and the investor character (ui::InstallGameScreens), the settings panel, the
   testers' tools (console, camera editor), the test adverts as a player sees them and the
   first-level tutorial over the screens (tutorial::InstallTutorialOverGameScreens): a fresh
   install opens on the level-start screen and is led to the task list. What the front-ends
   play and what a player taps through. The simulator's direct autoplayer plays the scene without
   them. */
void BuildGameSceneWithScreens(platform::Scene& scene);

}  // namespace carlot::game

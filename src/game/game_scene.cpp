#include "game/game_scene.h"

#include "camera/camera_rig.h"
#include "economy/ad_utility.h"
#include "economy/canvas_container_resizer.h"
#include "economy/currency_manager.h"
#include "economy/interstitial_helper.h"
#include "economy/investor_offer_manager.h"
#include "economy/profit_manager.h"
#include "economy/tip_coin.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/event_system_manager.h"
#include "foundation/game_stats.h"
#include "foundation/mero_pref_adapter.h"
#include "game/lot_templates.h"
#include "game/mero_debug_console.h"
#include "game/vehicle_templates.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "platform/analytics.h"
#include "platform/audio_device.h"
#include "platform/clipboard.h"
#include "platform/device.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/memory_preference_store.h"
#include "platform/publisher.h"
#include "platform/remote_settings.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/social_sdk.h"
#include "platform/ui/test_advert_overlay.h"
#include "remote/remote_config.h"
#include "remote/remote_config_manager.h"
#include "services/sound_and_haptics.h"
#include "services/time_manager.h"
#include "tutorial/tutorial_base_so.h"
#include "ui/game_screens.h"
#include "ui/settings_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::game {

using services::InstallSoundAndHaptics;
using services::TimeManager;

HeadlessServices InstallHeadlessServices(platform::Scene& scene,
                                         const HeadlessServiceSettings& settings) {
    HeadlessServices out;
    platform::ServiceRegistry& registry = scene.Services();

    if (settings.store != nullptr) {
        // A given store is registered by pointer and stays the caller's, so it has to live as long
        // as the scene uses it. The one made below is handed over to the registry.
        registry.Set<platform::IPreferenceStore>(settings.store);
        out.store = settings.store;
    } else {
        out.store = registry.Own<platform::IPreferenceStore>(
            std::make_unique<platform::MemoryPreferenceStore>());
    }

    out.resources =
        registry.Own<platform::Resources>(std::make_unique<platform::Resources>(settings.dataRoot));
    platform::IAnalyticsService* analytics = settings.analytics;
    if (analytics != nullptr) {
        registry.Set<platform::IAnalyticsService>(analytics);
    } else {
        out.analytics = registry.Own<platform::IAnalyticsService>(
            std::make_unique<platform::MemoryAnalytics>());
        // From here the local pointer is set in both cases, so the social SDK below can take it by
        // reference. The returned struct names only the analytics made here.
        analytics = out.analytics;
    }
    registry.Own<platform::ISocialSdk>(
        std::make_unique<platform::AnalyticsSocialSdk>(*analytics, &scene));

    out.clock = registry.Own<platform::IDeviceClock>(
        std::make_unique<platform::ManualClock>(settings.clockStart));
    // Ties the manual clock to the scene's frames, so device time moves on with simulated play
    // from the given start and not with the wall clock.
    out.clock->FollowFrames(scene);

    out.ads = registry.Own<platform::IAdNetwork>(
        std::make_unique<platform::TestAdNetwork>(&scene, settings.ads));
    // The audio device reads its time through a callback that holds the scene by reference, so the
    // scene must outlive it. Unscaled time keeps sounds running at their own pace when the game's
    // time scale changes.
    out.audio = registry.Own<platform::IAudioDevice>(
        std::make_unique<platform::NullAudioDevice>(platform::NullAudioDevice::Settings{
            .clock = [&scene] { return scene.GetTime().unscaledTime; }}));
    out.haptics =
        registry.Own<platform::IHapticsService>(std::make_unique<platform::NullHapticsService>());
    out.clipboard =
        registry.Own<platform::IClipboard>(std::make_unique<platform::MemoryClipboard>());
    out.device =
        registry.Own<platform::IDeviceService>(std::make_unique<platform::HeadlessDevice>());
    out.publisher =
        registry.Own<platform::IPublisherService>(std::make_unique<platform::HeadlessPublisher>());

    // An unreadable file is logged and the game goes on without a provider, as with an empty path.
    // The returned struct has no field for it, so a caller that must know has to ask the registry.
    if (!settings.remoteSettingsPath.empty()) {
        if (auto remote = platform::JsonRemoteSettings::FromFile(settings.remoteSettingsPath)) {
            registry.Own<platform::IRemoteSettingsProvider>(std::move(remote));
        } else {
            platform::Log::Error("Remote settings file could not be read: " +
                                 settings.remoteSettingsPath);
        }
    }
    return out;
}

void BuildGameScene(platform::Scene& scene) {
    const platform::Resources* resources = scene.GetService<platform::Resources>();
    // Leaves the scene without any game objects when there is no data folder. Nothing is returned
    // to tell the caller, which is why BuildGameSceneWithScreens makes the same test itself.
    if (resources == nullptr) {
        platform::Log::Error("The game scene needs the data folder (Resources service).");
        return;
    }

    // Templates first: the services below instantiate from them as they start.
    game::RegisterVehicleTemplates(scene, *resources);
    game::RegisterLotTemplates(scene, *resources);
    economy::TipCoin::RegisterTemplate(scene.Templates());
    InstallSoundAndHaptics(scene);

    // The always-present scene objects, in the order the engine creates them.
    scene.CreateObject("DelayedActionRunner")->AddComponent<foundation::DelayedActionRunner>();
    scene.CreateObject("UiManager")->AddComponent<ui::UiManager>();
    scene.CreateObject("GameStats")->AddComponent<foundation::GameStats>();
    scene.CreateObject("TimeManager")->AddComponent<TimeManager>();
    scene.CreateObject("CurrencyManager")->AddComponent<economy::CurrencyManager>();
    platform::GameObject* ads = scene.CreateObject("AdUtility");
    ads->AddComponent<economy::AdUtility>();
    // Counts the station upgrades; closing the station popups asks it for an interstitial.
    ads->AddComponent<economy::InterstitialHelper>();
    scene.CreateObject("InvestorOfferManager")->AddComponent<economy::InvestorOfferManager>();

    // The game camera: the run's start puts it at the run's start point.
    camera::BuildGameCamera(scene);

    auto* gameplay =
        scene.CreateObject("GameplayManager")->AddComponent<gameplay::GameplayManager>();
    platform::GameObject* game = scene.CreateObject("GameManager");
    auto* gameManager = game->AddComponent<gameplay::GameManager>();
    // The gameplay manager is created before the game manager so that its pointer is ready to be
    // linked here.
    gameManager->m_gameplayManager = gameplay;
    game->AddComponent<gameplay::App>();
}

namespace {

/* Makes room for the test banner: while it shows, the screens' containers give up its height. */
class TestBannerRoom final : public platform::Component {
public:
    platform::Handle<platform::ui::TestAdvertOverlay> overlay;

protected:
    void Update() override {
        // An overlay that is not set or is gone counts as no banner, so the containers get their
        // full height back.
        const platform::ui::TestAdvertOverlay* shown = overlay.Get();
        auto* containers = economy::CanvasContainerResizerManager::Instance(GetScene());
        const bool banner = shown != nullptr && shown->IsBannerShown();
        // Compares the wanted state with the current one in each update, so the canvases are
        // rescaled only when the two differ. When a banner appears, wanted is true and enabled
        // false, and the call passes true.
        if (containers != nullptr && containers->IsBannerEnabled() != banner) {
            containers->UpdateCanvasScales(banner);
        }
    }
};

}  // namespace

void BuildGameSceneWithScreens(platform::Scene& scene) {
    BuildGameScene(scene);
    // Repeats the test BuildGameScene made, so no screens are put over a scene that was left
    // empty.
    if (scene.GetService<platform::Resources>() != nullptr) {
        // The object is kept in a variable because it carries two components: the container
        // manager, present before the screens are installed, and TestBannerRoom, which tells that
        // manager when to make room.
        platform::GameObject* containers = scene.CreateObject("CanvasContainerResizerManager");
        containers->AddComponent<economy::CanvasContainerResizerManager>();
        ui::InstallGameScreens(scene);
        ui::InstallSettingsPanel(scene);
        InstallDebugTools(scene);
        // The overlay is installed here and its handle stored in the new component, which links
        // the banner's visibility to the container scaling.
        containers->AddComponent<TestBannerRoom>()->overlay =
            platform::ui::InstallTestAdvertOverlay(scene);
        // The gameplay manager starts it on the first lot only.
        tutorial::InstallTutorialOverGameScreens(scene);
    }
}

}  // namespace carlot::game

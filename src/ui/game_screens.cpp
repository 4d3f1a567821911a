/*
 * Builds the interface of a game scene in one pass. The interface system, the registry and the
 * canvas parent come first, then the layouts are loaded under that parent from the lot's feedback
 * up to the notice that lies over everything. Input, ground and investor follow as objects outside
 * the canvases. A layout that loads as null leaves out only what depends on it. Work that needs a
 * run waits for the level start event, which the investor's spot listens to.
 */
#include "ui/game_screens.h"

#include "clientsystem/handler_parent.h"
#include "clientsystem/sprite_edge_calculator.h"
#include "economy/investor_offer_manager.h"
#include "foundation/event_system_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/click_listener.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/ui/ui_system.h"
#include "ui/arrow_canvas_controller.h"
#include "ui/entry_points.h"
#include "ui/home_ui_controller.h"
#include "ui/hovering_text_canvas_controller.h"
#include "ui/intro_screens.h"
#include "ui/level_screens.h"
#include "ui/locked_price_labels.h"
#include "ui/number_text_canvas_controller.h"
#include "ui/request_bubbles.h"
#include "ui/resource_animation_controller.h"
#include "ui/rewarded_offer_ui_controller.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/task_ui_controller.h"
#include "ui/top_bar_ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_particle_manager.h"

namespace carlot::ui {

namespace {

/* Where the investor waits: beside the run's first station, on the road side. */
class InvestorSpot final : public platform::Component {
public:
    // Added beyond half the lot's width, so the spot lies outside the lot's edge.
    static constexpr float kGap = 1.5f;

protected:
    void Awake() override {
        // The callback captures this object, so the listener is registered under `this` and must
        // be removed in OnDestroy before the object goes away.
        foundation::EventSystemManager::Of(GetScene())
            .ListenEvent(foundation::EventId::LevelStarted, this,
                         [this](const foundation::EventArguments&) { PlaceAndPrepareRun(); });
    }
    void OnDestroy() override {
        foundation::EventSystemManager::Of(GetScene())
            .RemoveListener(foundation::EventId::LevelStarted, this);
    }

private:
    /* The new run's stations get their tap areas; the investor moves beside its first one. */
    void PlaceAndPrepareRun() {
        gameplay::GameplayManager* gameplay = gameplay::GameplayManager::TryInstance(GetScene());
        gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
        if (run == nullptr) {
            return;
        }
        // Done before the search below, so the stations get their tap areas even when the run has
        // no area for the investor to stand beside.
        InstallStationEntryPoints(*run);
        const auto areas =
            run->GetGameObject().GetComponentsInChildren<clientsystem::handlerParent>(true);
        for (const clientsystem::handlerParent* area : areas) {
            // Parking areas are passed over. The first other area in the order of the search is
            // taken, and when there is none the investor stays where it was.
            if (area->m_requestType == RequestType::Park) {
                continue;
            }
            // The same fallback floor as in InstallStationEntryPoints, which keeps the spot beyond
            // the edge of the tap box when an area has no edge calculator. Change both together.
            glm::vec2 floor{8.0f, 7.0f};
            if (const clientsystem::SpriteEdgeCalculator* edges = area->m_edgeCalculator.Get()) {
                floor = edges->spriteSize;
            }
            const platform::GameObject& lot = area->GetGameObject();
            // Counted from the lot's centre along its own x axis, so a turned lot takes the spot
            // round with it. A floor 8 wide gives 0.5 * 8 + 1.5 = 5.5.
            GetGameObject().SetPosition(lot.TransformPoint(glm::vec3(0.5f * floor.x + kGap, 0, 0)));
            return;
        }
    }
};

// Passes the screen's object on so that the caller can add components to it; a screen that failed
// to load stays null all the way through.
platform::GameObject* ShownScreenRoot(CanvasController* screen) {
    if (screen == nullptr) {
        return nullptr;
    }
    screen->SetShownAtOnce(true);
    return &screen->GetGameObject();
}

/* A screen that starts hidden. */
template <class T>
T* HiddenScreen(platform::Scene& scene, const std::string& layout, platform::GameObject* parent) {
    T* screen = LoadScreen<T>(scene, layout, parent);
    if (screen != nullptr) {
        screen->SetShownAtOnce(false);
    }
    return screen;
}

/* The home screen and the screens it opens: the task list, the shop, the letter, the charging
   screen, the level start and the map, the investor's offer, the hints, and the confetti. The
   markers of the task list and the letter sit on the home screen's buttons. */
void BuildScreens(platform::Scene& scene, platform::GameObject* canvases) {
    // Home, task list and letter are kept in variables because they are linked further down; the
    // other screens only need to exist under the canvas parent.
    HomeUiController* home = HiddenScreen<HomeUiController>(scene, "ui/home.json", canvases);
    TaskUiController* tasks = HiddenScreen<TaskUiController>(scene, "ui/task_list.json", canvases);
    LetterUiController* letter =
        HiddenScreen<LetterUiController>(scene, "ui/letter.json", canvases);
    HiddenScreen<InventoryUiController>(scene, "ui/inventory.json", canvases);
    HiddenScreen<LevelStartUiController>(scene, "ui/level_start.json", canvases);
    HiddenScreen<MapUiController>(scene, "ui/map.json", canvases);
    HiddenScreen<ChargeUiController>(scene, "ui/charge.json", canvases);
    HiddenScreen<RewardedOfferUiController>(scene, "ui/rewarded_offer.json", canvases);
    HiddenScreen<IntroCanvasController>(scene, "ui/intro.json", canvases);
    HiddenScreen<IntroSwipeToPlayCanvasController>(scene, "ui/intro_swipe.json", canvases);
    // Fills the marker only when the task list does not have one already, so a marker bound
    // earlier wins. Both screens must be loaded by now, since the marker is an element of the home
    // screen. The letter's marker below follows the same rule.
    if (home != nullptr && tasks != nullptr && !tasks->m_taskNotification) {
        tasks->m_taskNotification = FindElement(home->GetGameObject(), "m_taskNotification");
    }
    if (home != nullptr && letter != nullptr && !letter->m_renovateNotification) {
        letter->m_renovateNotification =
            FindElement(home->GetGameObject(), "m_renovateNotification");
    }
    platform::GameObject* confetti = scene.CreateObject("Confetti", canvases);
    auto* controller = confetti->AddComponent<ConfettiUiController>();
    for (const char* burst : {"ConfettiLeft", "ConfettiMiddle", "ConfettiRight"}) {
        platform::GameObject* effect = scene.CreateObject(burst, confetti);
        // The emitters are stored in the order of the names above: left, middle, right.
        controller->Confetti.emplace_back(effect->AddComponent<platform::ParticleEmitter>());
    }
}

void BuildInvestor(platform::Scene& scene) {
    auto* investors = scene.FindObjectOfType<economy::InvestorOfferManager>();
    // The investor is handed to this manager at the end, so without one nothing is built. The spot
    // is then missing too, and with it the listener that installs the station tap areas at level
    // start.
    if (investors == nullptr) {
        return;
    }
    // Investor and glow are both children of the spot, so moving the spot at a level start carries
    // them along, and the positions below are relative to it.
    platform::GameObject* spot = scene.CreateObject("InvestorSpot");
    spot->AddComponent<InvestorSpot>();
    platform::GameObject* king = scene.CreateObject("Investor", spot);
    king->SetTag("investor");
    auto* listener = king->AddComponent<parking::ClickListener>();
    auto* box = king->AddComponent<platform::BoxCollider>();
    // Must be one of LotTapInput's pickup layers, so that a press finds the investor before any
    // station box it may stand in.
    box->layer = "Investor";
    // Half the box's height of 2, so the box spans 0 to 2 and stands on the spot.
    box->center = glm::vec3(0.0f, 1.0f, 0.0f);
    box->size = glm::vec3(1.4f, 2.0f, 1.4f);
    platform::GameObject* arrow = scene.CreateObject("arrow_target", king);
    // 0.6 above the top of the tap box, which ends at 2.
    arrow->SetLocalPosition(glm::vec3(0.0f, 2.6f, 0.0f));
    platform::GameObject* vfx = scene.CreateObject("investor_vfx", spot);
    vfx->SetTag("investor_glow");
    vfx->AddComponent<platform::ParticleEmitter>();
    investors->SetInvestor(king, listener);
    investors->m_arrow = arrow;
    investors->m_vfx = vfx;
}

}  // namespace

void InstallGameScreens(platform::Scene& scene) {
    // A front-end may have made the interface already, with its screen and fonts; while the
    // scene is being built it is not awake yet, so it is found as an object, not a service.
    if (scene.GetService<platform::ui::UiSystem>() == nullptr &&
        scene.FindObjectOfType<platform::ui::UiSystem>() == nullptr) {
        scene.CreateObject("UiSystem")->AddComponent<platform::ui::UiSystem>();
    }
    UiManager* registry = scene.FindObjectOfType<UiManager>();
    if (registry == nullptr) {
        registry = scene.CreateObject("UiManager")->AddComponent<UiManager>();
    }
    platform::GameObject* canvases = scene.CreateObject("Canvases");
    // A registry found in the scene is reused, but its canvas parent is replaced by the new
    // object, under which the layouts below are loaded.
    registry->m_canvasParent = canvases;
    RegisterInterfaceEffectTemplates(scene.Templates());

    // The lot's floating feedback, under the screens.
    ShownScreenRoot(LoadScreen<ProgressBarBaseCanvas>(scene, "ui/progress_bars.json", canvases));
    if (platform::GameObject* bubbles = ShownScreenRoot(
            LoadScreen<RequestBubbleBaseCanvas>(scene, "ui/request_bubbles.json", canvases))) {
        // The locked stations' prices share the bubbles' canvas (no objects of their own).
        bubbles->AddComponent<LockedPriceLabels>();
    }
    if (platform::GameObject* numbers = ShownScreenRoot(
            LoadScreen<NumberTextCanvasController>(scene, "ui/number_text.json", canvases))) {
        numbers->AddComponent<UiParticleManager>();
    }
    ShownScreenRoot(LoadScreen<ArrowCanvasController>(scene, "ui/arrows.json", canvases));
    ShownScreenRoot(
        LoadScreen<StationPopupUiController>(scene, "ui/station_popups.json", canvases));

    BuildScreens(scene, canvases);

    // The top bar (it shows itself at start) and the flying coins over it.
    TopBarUiController* topBar = LoadScreen<TopBarUiController>(scene, "ui/top_bar.json", canvases);
    if (topBar != nullptr) {
        topBar->SetShownAtOnce(false);
        // Loaded only when there is a top bar, because the coins fly to one of its elements and
        // make another one bounce.
        if (platform::GameObject* coins = LoadLayout(scene, "ui/flying_coins.json", canvases)) {
            auto* flying = coins->AddComponent<ResourceAnimationController>();
            flying->Target = FindElement(topBar->GetGameObject(), "CoinIcon");
            flying->BounceElement = FindElement(topBar->GetGameObject(), "CashPanel");
        }
    }

    // The notice over everything.
    if (platform::GameObject* notice = LoadLayout(scene, "ui/hovering_text.json", canvases)) {
        // The controller goes on the named element inside the layout, not on the layout's root;
        // without that element the layout stays but has no controller.
        if (platform::GameObject* text = FindElement(*notice, "HoveringTextCanvasController")) {
            text->AddComponent<HoveringTextCanvasController>();
        }
    }

    // Presses in the lot, and the ground that closes the station popups.
    platform::GameObject* input = scene.CreateObject("LotInput");
    input->AddComponent<LotTapInput>();
    input->AddComponent<CloseUpgradePopupButton>();
    platform::GameObject* ground = scene.CreateObject("Ground");
    auto* floor = ground->AddComponent<platform::BoxCollider>();
    // Taken from the button's own constant, so the collider and the ray that looks for it cannot
    // end up on different layers.
    floor->layer = CloseUpgradePopupButton::kGroundLayer;
    // With a thickness of 0.1, a centre at -0.05 puts the top face exactly at height 0. The width
    // of 4000 reaches 2000 to each side of the origin.
    floor->center = glm::vec3(0.0f, -0.05f, 0.0f);
    floor->size = glm::vec3(4000.0f, 0.1f, 4000.0f);

    BuildInvestor(scene);
}

}  // namespace carlot::ui

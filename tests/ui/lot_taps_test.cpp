/*
 * Sends touches into the 3D lot and checks who answers them: a station's tap area, an open popup,
 * the ground or a listener on a figure, with interface elements in front taking precedence. The
 * second half checks what floats over the lot, namely coin texts, progress bars, request bubbles
 * and arrows, which are placed by projecting a world point onto the screen. Positions go both
 * ways: Middle sends a ray from the screen to the ground, objects are put there, and OnScreen
 * projects them back to find where to press or where an overlay should be.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "camera/camera_rig.h"
#include "clientsystem/request.h"
#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "parking/click_listener.h"
#include "parking/vehicle.h"
#include "platform/physics.h"
#include "platform/render/render_components.h"
#include "platform/ui/rect_transform.h"
#include "ui/arrow_canvas_controller.h"
#include "ui/entry_points.h"
#include "ui/lot_view.h"
#include "ui/number_text_canvas_controller.h"
#include "ui/request_bubbles.h"
#include "ui/screen_elements.h"
#include "ui/screen_fixture.h"
#include "ui/station_fixture.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_particle_manager.h"
#include "ui/unlock_popup.h"
#include "ui/upgrade_popup.h"

namespace carlot::ui {
namespace {

using foundation::IdleNumber;
using testing::FakeStation;

/* A station tap area that counts its clicks. */
class CountingEntryPoint final : public EntryPoint {
public:
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

/* The lot as the interface sees it: the game camera looking down at the ground, the presses in
   the lot, the ground collider, the station popups and a full-width interface panel at the
   bottom of the screen (what the home screen's buttons are to the lot). */
class LotTapsTest : public testing::ScreenSceneTest {
protected:
    LotTapsTest() {
        camera::BuildGameCamera(scene, camera::CameraRigData{});
        currency = scene.CreateObject("CurrencyManager")->AddComponent<economy::CurrencyManager>();
        RegisterInterfaceEffectTemplates(scene.Templates());
        popups = LoadScreen<StationPopupUiController>("ui/station_popups.json", true);
        platform::GameObject* input = scene.CreateObject("LotInput");
        input->AddComponent<LotTapInput>();
        input->AddComponent<CloseUpgradePopupButton>();
        auto* ground = scene.CreateObject("Ground")->AddComponent<platform::BoxCollider>();
        ground->layer = "Ground";
        // The top face lies at -0.05 + 0.1 / 2 = 0, the same height y = 0 at which Middle meets
        // the ground.
        ground->center = glm::vec3(0.0f, -0.05f, 0.0f);
        ground->size = glm::vec3(4000.0f, 0.1f, 4000.0f);
        // The panel: the lowest 300 pixels of the screen.
        platform::GameObject* bar = scene.CreateObject("Bar", registry->m_canvasParent.Get());
        bar->AddComponent<platform::ui::Canvas>()->SetSortOrder(50);
        auto& panel = platform::ui::EnsureRectTransform(*scene.CreateObject("Panel", bar));
        // Anchored to both lower corners with no extra width, the panel spans the screen; its
        // pivot at the bottom edge makes the 300 of height go upwards from y = 0.
        panel.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
        panel.SetPivot({0.5f, 0.0f});
        panel.SetSizeDelta({0.0f, 300.0f});
        panel.GetGameObject().AddComponent<platform::ui::Image>();
        Seconds(kFrame);
    }

    /* A ground point that appears at the screen's middle. */
    glm::vec3 Middle() const {
        const platform::ui::ScreenSize screen = system->Screen();
        glm::vec3 origin;
        glm::vec3 direction;
        EXPECT_TRUE(ScreenPointToRay(
            scene,
            {0.5f * static_cast<float>(screen.width), 0.5f * static_cast<float>(screen.height)},
            origin, direction));
        // Follows the ray down to y = 0: from a height of 20 with a direction whose y is -0.5, the
        // distance is -20 / -0.5 = 40. The camera has to look downwards, as a level ray would
        // divide by zero.
        return origin + direction * (-origin.y / direction.y);
    }
    glm::vec2 OnScreen(const glm::vec3& world) const {
        return glm::vec2(*WorldToScreenPoint(scene, world));
    }
    /* A press at `down` and its release at `up`, a frame apart. */
    void Tap(glm::vec2 down, glm::vec2 up) {
        system->Input().InjectDown(down);
        scene.RunFrame(kFrame);
        system->Input().InjectUp(up);
        scene.RunFrame(kFrame);
        // One more frame, so that what the release set off has run before the test looks.
        scene.RunFrame(kFrame);
    }
    void Tap(glm::vec2 at) { Tap(at, at); }
    /* A tap area of 4 x 3 x 4 m standing on the ground at `world`. */
    CountingEntryPoint* AddTapArea(const glm::vec3& world) {
        platform::GameObject* object = scene.CreateObject("TapArea");
        object->SetPosition(world);
        auto* box = object->AddComponent<platform::BoxCollider>();
        // Centre at 1.5 and height 3 put the box from 0 to 3 above the point, which is why the
        // tests aim 1.5 above it.
        box->center = glm::vec3(0.0f, 1.5f, 0.0f);
        box->size = glm::vec3(4.0f, 3.0f, 4.0f);
        return object->AddComponent<CountingEntryPoint>();
    }
    glm::vec2 PopupAt(const platform::Component* popup) const {
        return popup->GetGameObject().GetComponent<platform::ui::RectTransform>()->GetPosition();
    }
    bool Open(const platform::Component* popup) const {
        return popup->GetGameObject().IsActiveSelf();
    }

    economy::CurrencyManager* currency = nullptr;
    StationPopupUiController* popups = nullptr;
    // Screen y counts upwards from the bottom, so 150 is half way up the 300 of the panel.
    static constexpr glm::vec2 kOverPanel{540.0f, 150.0f};
};

// The press alone picks the station. Where in the lot the finger lifts makes no difference, so a
// release on the station cannot make up for a press beside it.
TEST_F(LotTapsTest, AStationTappedInTheLotHearsTheReleaseOfItsPress) {
    CountingEntryPoint* station = AddTapArea(Middle());
    const glm::vec2 onIt = OnScreen(Middle() + glm::vec3(0, 1.5f, 0));
    Tap(onIt);
    EXPECT_EQ(station->clicks, 1);
    // A press beside it is no tap on it, wherever it is released.
    Tap(onIt + glm::vec2(400.0f, 500.0f), onIt);
    EXPECT_EQ(station->clicks, 1);
    // A press on it released elsewhere in the lot still counts.
    Tap(onIt, onIt + glm::vec2(0.0f, 300.0f));
    EXPECT_EQ(station->clicks, 2);
}

// The second case presses on a station in a way that counts in the test above, so the release over
// the panel is the one thing that can stop it.
TEST_F(LotTapsTest, ReleasingOverAnInterfaceElementOpensNothing) {
    const glm::vec3 low = Middle();
    // A station seen right behind the panel.
    glm::vec3 origin;
    glm::vec3 direction;
    ASSERT_TRUE(ScreenPointToRay(scene, kOverPanel, origin, direction));
    CountingEntryPoint* hidden = AddTapArea(origin + direction * (-origin.y / direction.y));
    CountingEntryPoint* open = AddTapArea(low);
    Seconds(kFrame);
    // Pressed and released over the panel: the ray reaches the station, the release is over the
    // interface.
    Tap(kOverPanel);
    EXPECT_EQ(hidden->clicks, 0);
    // Pressed on a station, released over the panel.
    Tap(OnScreen(low + glm::vec3(0, 1.5f, 0)), kOverPanel);
    EXPECT_EQ(open->clicks, 0);
}

TEST_F(LotTapsTest, AGroundTapClosesThePopupsButNotOneThatStartsOverTheInterface) {
    FakeStation station(*currency, 5);
    popups->ShowUpgradePopup(&station, Middle());
    Seconds(kFrame);
    Tap(kOverPanel);
    EXPECT_TRUE(Open(popups->m_upgradePopUp.Get()));
    // A press on the popup itself closes nothing either.
    Tap(PopupAt(popups->m_upgradePopUp.Get()) + glm::vec2(0.0f, -200.0f));
    EXPECT_TRUE(Open(popups->m_upgradePopUp.Get()));
    // Far up the left side, clear of both the panel and the popup, so the press reaches the
    // ground.
    Tap({100.0f, 1800.0f});
    EXPECT_FALSE(Open(popups->m_upgradePopUp.Get()));
}

TEST_F(LotTapsTest, PopupsFloatOverTheirStationHeldInsideTheScreenSidesAndTop) {
    struct Case {
        const char* what;
        glm::ivec2 screen;
    };
    for (const Case& c : {Case{"phone 1080", {1080, 1920}}, Case{"phone 720", {540, 960}}}) {
        SCOPED_TRACE(c.what);
        system->SetScreen({c.screen.x, c.screen.y});
        Seconds(kFrame);
        const float width = static_cast<float>(c.screen.x);
        // Half of 640, scaled by the width over 1080, and a tenth more: 640 * 0.5 * 1 * 1.1 = 352
        // at a width of 1080, which keeps x within 352 to 728, and 176 at a width of 540, which
        // keeps it within 176 to 364.
        const float margin = 640.0f * 0.5f * (width / 1080.0f) * 1.1f;
        EXPECT_FLOAT_EQ(popups->XBound().x, margin);
        EXPECT_FLOAT_EQ(popups->XBound().y, width - margin);
        EXPECT_FLOAT_EQ(popups->YBound().y, static_cast<float>(c.screen.y));

        FakeStation station(*currency, 5);
        // Over the station: projected anchor plus the offset.
        const glm::vec3 anchor = Middle();
        popups->ShowUpgradePopup(&station, anchor);
        const glm::vec2 projected = OnScreen(anchor);
        // The offset is scaled with the interface.
        const glm::vec3 offset = popups->m_offset * (width / 1080.0f);
        // No frame has run since the popup was shown, so it must be placed by the call itself;
        // otherwise it would be seen for a frame in its old place.
        EXPECT_NEAR(PopupAt(popups->m_upgradePopUp.Get()).x, projected.x + offset.x, 0.5f);
        EXPECT_NEAR(PopupAt(popups->m_upgradePopUp.Get()).y, projected.y + offset.y, 0.5f);
        // Far to the left: held at the margin.
        popups->ShowUpgradePopup(&station, anchor + glm::vec3(-60.0f, 0.0f, 0.0f));
        EXPECT_NEAR(PopupAt(popups->m_upgradePopUp.Get()).x, margin, 0.5f);
        // Far up the lot: held at the top; the unlock popup has the same bounds.
        popups->ShowUnlockPopup(&station, anchor + glm::vec3(0.0f, 0.0f, 80.0f));
        EXPECT_NEAR(PopupAt(popups->m_unlockPopup.Get()).y, static_cast<float>(c.screen.y), 0.5f);
        // The station lives for one round of the loop, so the popups are closed before it is
        // destroyed and the next round runs frames.
        popups->HidePopups();
    }
}

TEST_F(LotTapsTest, TheOpenPopupFollowsItsStationAsTheCameraMoves) {
    FakeStation station(*currency, 5);
    const glm::vec3 anchor = Middle();
    popups->ShowUpgradePopup(&station, anchor);
    Seconds(kFrame);
    const glm::vec2 before = PopupAt(popups->m_upgradePopUp.Get());
    ASSERT_NE(MainCamera(scene), nullptr);
    platform::GameObject* camera = &MainCamera(scene)->GetGameObject();
    // The camera moves along z alone, so the station sinks on the screen and keeps its x.
    camera->SetPosition(camera->GetPosition() + glm::vec3(0.0f, 0.0f, 2.0f));
    Seconds(kFrame);
    const glm::vec2 after = PopupAt(popups->m_upgradePopUp.Get());
    EXPECT_NEAR(after.x, before.x, 0.5f);
    // The projection is taken anew with the moved camera. The offset is used unscaled, which holds
    // at a screen width of 1080, where the factor width / 1080 is 1.
    EXPECT_NEAR(after.y, OnScreen(anchor).y + popups->m_offset.y, 0.5f);
    EXPECT_LT(after.y, before.y - 10.0f);
}

TEST_F(LotTapsTest, TheInvestorsTapListenerHearsAPressInTheLot) {
    platform::GameObject* king = scene.CreateObject("Investor");
    king->SetPosition(Middle());
    auto* listener = king->AddComponent<parking::ClickListener>();
    auto* box = king->AddComponent<platform::BoxCollider>();
    box->center = glm::vec3(0.0f, 1.0f, 0.0f);
    box->size = glm::vec3(1.4f, 2.0f, 1.4f);
    int presses = 0;
    // Arms the listener for one press; the second tap below finds it spent and leaves the count at
    // 1.
    listener->Init([&presses] { ++presses; }, nullptr);
    Seconds(kFrame);
    Tap(OnScreen(Middle() + glm::vec3(0, 1.0f, 0)));
    EXPECT_EQ(presses, 1);
    // One press only until armed again.
    Tap(OnScreen(Middle() + glm::vec3(0, 1.0f, 0)));
    EXPECT_EQ(presses, 1);
}

// ---- floating feedback over the lot ----

TEST_F(LotTapsTest, TwoPaymentsInOneFrameShowTwoTextsRisingFromAboveTheStation) {
    auto* numbers = LoadScreen<NumberTextCanvasController>("ui/number_text.json", true);
    numbers->GetGameObject().AddComponent<UiParticleManager>();
    const glm::vec3 station = Middle();
    const glm::vec2 s = OnScreen(station);
    // No frame runs between the two payments, so the second must take another text instead of
    // overwriting the first.
    clientsystem::PlayCoinAnimation(scene, clientsystem::CoinText("10"), station);
    clientsystem::PlayCoinAnimation(scene, clientsystem::CoinText("25"), station);
    EXPECT_EQ(numbers->ActiveTexts(), 2u);
    std::vector<MeroTMP*> texts = numbers->GetGameObject().GetComponentsInChildren<MeroTMP>(false);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->Text(), "<sprite=\"ic_coin\" index=0> 10");
    EXPECT_EQ(texts[1]->Text(), "<sprite=\"ic_coin\" index=0> 25");
    for (MeroTMP* text : texts) {
        const auto* rect = text->GetGameObject().GetComponent<platform::ui::RectTransform>();
        EXPECT_NEAR(rect->GetPosition().x, s.x, 0.5f);
        EXPECT_NEAR(rect->GetPosition().y, s.y + 100.0f, 0.5f);
        EXPECT_EQ(text->GetColor(), platform::ui::Color(1.0f));
    }
    // Half way through a life of about 1.5 s: the text has climbed from 100 to 150 above the
    // station and faded from 1 to 0.5. After 0.75 + 0.8 = 1.55 s both are gone.
    Seconds(0.75f);
    for (MeroTMP* text : texts) {
        const auto* rect = text->GetGameObject().GetComponent<platform::ui::RectTransform>();
        EXPECT_NEAR(rect->GetPosition().y, s.y + 150.0f, 3.0f);
        EXPECT_NEAR(text->GetColor().w, 0.5f, 0.03f);
    }
    Seconds(0.8f);
    EXPECT_EQ(numbers->ActiveTexts(), 0u);
    // The pool hands the same two texts out again.
    clientsystem::PlayCoinAnimation(scene, clientsystem::CoinText("1"), station);
    // Still 2 after a third payment, so a finished text was reused and not a new one made.
    EXPECT_EQ(numbers->CreatedTexts(), 2u);
}

TEST_F(LotTapsTest, ProgressBarsFollowTheirAnchorFillAndReportOrGoAtTheRunsEnd) {
    auto* bars = LoadScreen<ProgressBarBaseCanvas>("ui/progress_bars.json", true);
    platform::GameObject* anchor = scene.CreateObject("Slot");
    anchor->SetPosition(Middle());
    int done = 0;
    clientsystem::StartProductionProgress(
        *bars, 1.0f, *anchor, [&done] { ++done; }, glm::vec3(0.0f, 2.0f, 0.0f));
    EXPECT_EQ(bars->LiveBars(), 1u);
    Seconds(0.5f);
    platform::GameObject* bar = bars->GetGameObject().GetChildren().front();
    EXPECT_NEAR(FindElementComponent<platform::ui::Image>(*bar, "m_image")->FillAmount(), 0.5f,
                0.03f);
    anchor->SetPosition(Middle() + glm::vec3(1.0f, 0.0f, 0.0f));
    Seconds(kFrame);
    EXPECT_NEAR(platform::ui::EnsureRectTransform(*bar).GetPosition().x,
                OnScreen(anchor->GetPosition() + glm::vec3(0.0f, 2.0f, 0.0f)).x, 0.5f);
    // Together 0.5 + 1/60 + 0.55 = about 1.07 s, just past the bar's one second, so it has
    // reported once and gone.
    Seconds(0.55f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bars->LiveBars(), 0u);

    clientsystem::StartProductionProgress(
        *bars, 1.0f, *anchor, [&done] { ++done; }, glm::vec3(0.0f));
    Seconds(0.2f);
    // Ends the second bar at 0.2 s of its 1 s. The further second goes past the time it would have
    // finished, which shows that a bar removed this way does not call its callback.
    clientsystem::DeInitProgressBars(scene);
    Seconds(1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(bars->LiveBars(), 0u);
}

TEST_F(LotTapsTest, RequestBubblesFollowTheirVehicleAndGoWithTheirRequestOrTheLevel) {
    auto* bubbles = LoadScreen<RequestBubbleBaseCanvas>("ui/request_bubbles.json", true);
    auto* vehicle = scene.CreateObject("Car")->AddComponent<parking::Vehicle>();
    vehicle->GetGameObject().SetPosition(Middle());
    clientsystem::VehicleRequest washing(RequestType::Washing, nullptr, vehicle, 1.0f);
    clientsystem::VehicleRequest painting(RequestType::Painting, nullptr, vehicle, 1.0f);
    clientsystem::VehicleRequest vanished(RequestType::Gas, nullptr, vehicle, 1.0f);
    Seconds(kFrame);

    // A request that goes before its bubble exists leaves nothing behind.
    clientsystem::VehicleRequest::OnRequestDisappear(scene).Raise(this, &vanished);
    EXPECT_TRUE(bubbles->Bubbles().empty());

    clientsystem::VehicleRequest::OnRequestAppear(scene).Raise(this, &washing);
    clientsystem::VehicleRequest::OnRequestAppear(scene).Raise(this, &painting);
    ASSERT_EQ(bubbles->Bubbles().size(), 2u);
    // Good only until the washing request disappears: its bubble is destroyed once it has shrunk.
    RequestBubbleUi& first = *bubbles->Bubbles()[0];
    EXPECT_EQ(first.m_iconHolder->Sprite(), "ic_washing");
    EXPECT_EQ(bubbles->Bubbles()[1]->m_iconHolder->Sprite(), "ic_painting");
    vehicle->GetGameObject().SetPosition(Middle() + glm::vec3(2.0f, 0.0f, 0.0f));
    Seconds(kFrame);
    EXPECT_NEAR(platform::ui::EnsureRectTransform(first.GetGameObject()).GetPosition().x,
                OnScreen(vehicle->BubblePosition()).x, 0.5f);

    // The bubble leaves the list at once, while its object stays as a child until the shrinking is
    // over, which the 0.3 s allow for.
    clientsystem::VehicleRequest::OnRequestDisappear(scene).Raise(this, &washing);
    EXPECT_EQ(bubbles->Bubbles().size(), 1u);
    Seconds(0.3f);
    EXPECT_EQ(bubbles->GetGameObject().GetChildren().size(), 1u);

    // The end of the level clears the list in the same call, and the objects are gone a frame
    // later without the time a shrink would take.
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::LevelCompleted);
    EXPECT_TRUE(bubbles->Bubbles().empty());
    Seconds(kFrame);
    EXPECT_TRUE(bubbles->GetGameObject().GetChildren().empty());
}

TEST_F(LotTapsTest, OneArrowPointsAtEachTarget) {
    auto* arrows = LoadScreen<ArrowCanvasController>("ui/arrows.json", true);
    platform::GameObject* target = scene.CreateObject("Target");
    target->SetPosition(Middle());
    economy::ArrowOverlay(scene)->AddArrow(*target);
    // A second arrow for a target that has one is ignored.
    economy::ArrowOverlay(scene)->AddArrow(*target);
    EXPECT_EQ(arrows->ArrowCount(), 1u);
    Seconds(0.4f);
    platform::GameObject* arrow = arrows->GetGameObject().GetChildren().front();
    EXPECT_NEAR(arrow->GetLocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(platform::ui::EnsureRectTransform(*arrow).GetPosition().x, OnScreen(Middle()).x,
                0.5f);
    economy::ArrowOverlay(scene)->RemoveArrow(*target);
    EXPECT_EQ(arrows->ArrowCount(), 0u);
    Seconds(0.4f);
    // The count falls at once, but the object stays and shrinks to nothing. Reading it here relies
    // on it being kept and not destroyed, unlike a bubble.
    EXPECT_NEAR(arrow->GetLocalScale().x, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace carlot::ui

/*
 * Builds small lots and single components in headless scenes and checks how slots open, drop tips,
 * show progress and take their look. The lot tests go through FixtureLot: a plan describes the
 * stations, Unlock or the passing of frames drives them, and the fixture's wallet records
 * payments, tips and chance draws. The component tests use a bare HeadlessDriver instead and set
 * fields by hand. Where a component reads its fields on startup, the objects are made inside a
 * scene batch, so that the fields are filled in first.
 */
#include <gtest/gtest.h>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "clientsystem/sprite_edge_calculator.h"
#include "parking/click_listener.h"
#include "parking/generic_handler.h"
#include "parking/handler_box.h"
#include "parking/handler_state.h"
#include "parking/loading_ui.h"
#include "parking/station_base_so.h"
#include "parking/visual_updaters.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

/* A parking station of one slot. */
FixtureStation OneParkingSlot() {
    // All of its slots are stored as open, so a lot with this station can serve clients without an
    // Unlock call.
    return {.type = RequestType::Park, .slots = 1, .storedSlots = 1, .needWorker = false};
}

/* A washing station of one slot with its worker. */
FixtureStation OneWashingSlot() {
    return {.type = RequestType::Washing, .slots = 1, .storedSlots = 1, .storedWorkers = 1};
}

// No slot is stored as open, so the Unlock call in each test is what brings up slot 0 together
// with its gift box.
FixtureLotPlan LockedWashing() {
    FixtureLotPlan plan{
        .stations = {FixtureStation{
            .type = RequestType::Washing, .slots = 2, .storedSlots = 0, .storedWorkers = 1}}};
    plan.capacity = 0;
    return plan;
}

// Searches below the slot's own object, so null means that the box has been removed or was never
// made.
parking::HandlerBox* BoxOf(clientsystem::Handler* slot) {
    return slot->GetGameObject().GetComponentInChildren<parking::HandlerBox>(true);
}

TEST(GiftBoxTest, TapOpensWithItsBurstAfter300msAndASecondTapIsIgnored) {
    FixtureLot lot(LockedWashing());
    ASSERT_TRUE(lot.Station(RequestType::Washing)->Unlock());
    clientsystem::Handler* slot = lot.Slot(RequestType::Washing, 0);
    parking::HandlerBox* box = BoxOf(slot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->BelongedType(), RequestType::Washing);
    // A boxed slot counts as busy and its working part stays hidden, which keeps it out of service
    // until the box is opened.
    EXPECT_TRUE(slot->IsBusy());
    EXPECT_FALSE(slot->activePart->IsActiveSelf());
    platform::Object owner;
    int freed = 0;
    slot->OnFree().Add(&owner, [&](clientsystem::Handler*) { ++freed; });
    lot.RunSeconds(1.0);  // the box idles until tapped
    EXPECT_TRUE(slot->IsBusy());

    auto* listener = box->m_box->GetComponent<parking::ClickListener>();
    auto* burst = box->m_box->GetComponentInChildren<platform::ParticleEmitter>(true);
    ASSERT_NE(burst, nullptr);
    // The first press starts the burst and the delay. The burst count of 1 below proves that the
    // second press didn't start them again.
    listener->OnPointerDown();
    listener->OnPointerUp();
    listener->OnPointerDown();  // ignored
    EXPECT_EQ(burst->BurstCount(), 1);
    EXPECT_TRUE(slot->IsBusy());
    // Checks both sides of the 300 ms delay: 0.25 s is still too early, and the next 0.1 s brings
    // the total to 0.35 s.
    lot.RunSeconds(0.25);
    EXPECT_TRUE(slot->IsBusy());
    lot.RunSeconds(0.1);
    EXPECT_FALSE(slot->IsBusy());
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(slot->activePart->IsActiveSelf());
    // The slot must also have entered its active state, since the busy flag alone wouldn't show
    // that. The cast gives both sides the same pointer type.
    EXPECT_EQ(slot->GetStateMachine().CurrentState(),
              static_cast<clientsystem::IState*>(slot->GetHandlerActiveState()));
    // Removal is queued, so a frame has to pass before the lookup can come back empty.
    lot.RunFrames(1);
    EXPECT_EQ(BoxOf(slot), nullptr);  // the box is gone
}

TEST(GiftBoxTest, BoxWithoutBurstOpensAtOnce) {
    FixtureLot lot(LockedWashing());
    // A box with a tap target but no particle emitter below it. The child is made before
    // HandlerBox is added, and m_box then points at it, since that is where the tap is received.
    lot.scene.Templates().Register(
        "plain_box", [](platform::GameObject& root, const platform::Json&) {
            platform::GameObject* body = root.GetScene().CreateObject("box", &root);
            body->AddComponent<parking::ClickListener>();
            root.AddComponent<parking::HandlerBox>()->m_box = body;
        });
    // Has to be set before Unlock, which is when the box is made from this template.
    lot.scene.GetService<parking::TemplateBaseSo>()->unlockBox = "plain_box";
    ASSERT_TRUE(lot.Station(RequestType::Washing)->Unlock());
    clientsystem::Handler* slot = lot.Slot(RequestType::Washing, 0);
    parking::HandlerBox* box = BoxOf(slot);
    ASSERT_NE(box, nullptr);
    // No frame runs between the press and the check, so the slot must open within the call itself.
    box->m_box->GetComponent<parking::ClickListener>()->OnPointerDown();
    EXPECT_FALSE(slot->IsBusy());
}

TEST(GiftBoxTest, MissingBoxTemplateOpensTheSlotWithAnError) {
    FixtureLot lot(LockedWashing());
    lot.scene.GetService<parking::TemplateBaseSo>()->unlockBox = "";
    // Capturing starts before Unlock because the error is logged during that call. The slot has to
    // be free right after it, with no tap and no frame, or it would stay closed for good with
    // nothing to press.
    platform::LogCapture log;
    ASSERT_TRUE(lot.Station(RequestType::Washing)->Unlock());
    EXPECT_FALSE(lot.Slot(RequestType::Washing, 0)->IsBusy());
    EXPECT_TRUE(log.Contains("No gift box template", platform::LogLevel::Error));
}

TEST(ClickListenerTest, OnlyTheFirstPressCounts) {
    platform::HeadlessDriver driver;
    auto* listener = driver.GetScene().CreateObject("tap")->AddComponent<parking::ClickListener>();
    int downs = 0;
    int ups = 0;
    listener->OnPointerDown();  // not initialised: inactive
    listener->Init([&] { ++downs; }, [&] { ++ups; });
    // Of the five calls only this release and the press after it count. That press makes the
    // listener inactive, so the last release and press change nothing.
    listener->OnPointerUp();  // a release before the press still counts while active
    listener->OnPointerDown();
    listener->OnPointerUp();
    listener->OnPointerDown();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST(TipTest, AtMostOneCoinLiesAtASlot) {
    FixtureLotPlan plan{.stations = {OneParkingSlot(), OneWashingSlot()}};
    FixtureLot lot(plan);
    lot.wallet.tipChance = true;
    // Two services with a sure tip give one coin, because the first still lies at the slot when
    // the second ends.
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 2; }, 60.0));
    ASSERT_EQ(lot.wallet.tips.size(), 1u);
    platform::GameObject* coin = lot.wallet.tips.front().Get();
    ASSERT_NE(coin, nullptr);
    // The coin belongs to the run's object and not to the slot; only its position comes from the
    // slot's tip point.
    EXPECT_EQ(coin->GetParent(), &lot.run->GetGameObject());
    auto* slot = dynamic_cast<parking::GenericHandler*>(lot.Slot(RequestType::Washing, 0));
    EXPECT_EQ(coin->GetPosition(), slot->m_tipPoint->GetPosition());
    EXPECT_EQ(slot->TipCoin(), coin);
    // Collected: the next service drops a new one.
    lot.scene.Destroy(coin);
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 3; }, 60.0));
    EXPECT_EQ(lot.wallet.tips.size(), 2u);
}

TEST(TipTest, NoChanceNoCoin) {
    FixtureLot lot(FixtureLotPlan{.stations = {OneParkingSlot(), OneWashingSlot()}});
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 2; }, 60.0));
    EXPECT_TRUE(lot.wallet.tips.empty());
    // The run stops as soon as the second client is finished, so the count is exact. The chance is
    // drawn even when the answer is no.
    EXPECT_EQ(lot.wallet.tipChanceDraws, 2);  // one draw per finished service
}

// A service that ends in the frame its lot is queued for removal drops no coin: one made now
// would be made under the dying lot.
TEST(TipTest, NoCoinIsDroppedWhileTheLotIsBeingRemoved) {
    const FixtureLotPlan plan{.stations = {OneParkingSlot(), OneWashingSlot()}};
    // The frame the first service ends in, from an identical lot.
    int64_t frames = 0;
    {
        FixtureLot probe(plan);
        probe.wallet.tipChance = true;
        // Counts up to and including the frame with the payment. If that is the 500th, frames ends
        // at 500, and the second lot runs 499 frames and then the decisive one. This relies on
        // equal plans playing out frame for frame alike. The cap ends the loop if no payment ever
        // comes.
        for (; probe.wallet.payments.empty() && frames < 3600; ++frames) {
            probe.RunFrames(1);
        }
        // Shows that this service does drop a coin in normal play, so its absence below is due to
        // the removal.
        ASSERT_EQ(probe.wallet.tips.size(), 1u);
    }
    FixtureLot lot(plan);
    lot.wallet.tipChance = true;
    lot.RunFrames(frames - 1);
    ASSERT_TRUE(lot.wallet.payments.empty());
    // A handle turns empty when its object is removed, so it can still be tested afterwards, where
    // a raw pointer would dangle.
    platform::Handle<platform::GameObject> run(&lot.run->GetGameObject());
    // Only queues the removal: the lot still plays the coming frame, in which the service ends.
    lot.scene.Destroy(run.Get());
    lot.RunFrames(1);
    EXPECT_EQ(lot.wallet.payments.size(), 1u);  // the service still ended in this frame
    EXPECT_TRUE(lot.wallet.tips.empty());
    // Zero draws show that the tip is given up before the chance is even asked for.
    EXPECT_EQ(lot.wallet.tipChanceDraws, 0);
    EXPECT_FALSE(run);
}

TEST(LoadingUiTest, FillsThenReportsAndHidesButNeverReportsOnceSwitchedOff) {
    platform::HeadlessDriver driver;
    platform::Scene& scene = driver.GetScene();
    auto make = [&scene]() {
        platform::GameObject* root = scene.CreateObject("bar");
        // The batch holds back the startup of the new component until EndBatch, by which time
        // parent and m_image are set.
        scene.BeginBatch();
        auto* bar = root->AddComponent<parking::LoadingUI>();
        platform::GameObject* visible = scene.CreateObject("visible", root);
        bar->parent = visible;
        bar->m_image = visible->AddComponent<parking::FillImage>();
        scene.EndBatch();
        return bar;
    };
    parking::LoadingUI* bar = make();
    EXPECT_FALSE(bar->parent->IsActiveSelf());
    int loaded = 0;
    int frames = 0;
    // Takes the duration, a callback for the end and one called while the bar fills. The last may
    // be null, as the second bar shows.
    bar->ActivateLoading(
        0.5f, [&] { ++loaded; }, [&] { ++frames; });
    EXPECT_TRUE(bar->parent->IsActiveSelf());
    // Half of the 0.5 s duration, so the bar is about half full. The next 0.3 s takes it to 0.55
    // s, just past the end.
    driver.RunSeconds(0.25);
    EXPECT_NEAR(bar->m_image->fillAmount, 0.5f, 0.05f);
    driver.RunSeconds(0.3);
    EXPECT_EQ(loaded, 1);
    EXPECT_GT(frames, 20);
    EXPECT_FLOAT_EQ(bar->m_image->fillAmount, 1.0f);
    EXPECT_FALSE(bar->parent->IsActiveSelf());

    parking::LoadingUI* stopped = make();
    int stoppedLoaded = 0;
    stopped->ActivateLoading(
        0.5f, [&] { ++stoppedLoaded; }, nullptr);
    driver.RunSeconds(0.1);
    // Switching the object off drops the running load for good. Switching it on again doesn't
    // resume it, although the second that follows would be ample time.
    stopped->GetGameObject().SetActive(false);
    stopped->GetGameObject().SetActive(true);
    driver.RunSeconds(1.0);
    EXPECT_EQ(stoppedLoaded, 0);
    stopped->DeInit();
    driver.RunFrames(1);
    EXPECT_EQ(scene.FindObjectOfType<parking::LoadingUI>(false), bar);
}

TEST(StationLooksTest, LotsAndSlotsTakeTheirKindsLookAndKindsWithoutOneKeepTheTemplate) {
    FixtureLotPlan plan{
        .stations = {
            FixtureStation{
                .type = RequestType::Washing, .slots = 1, .storedSlots = 1, .storedWorkers = 0},
            OneParkingSlot()}};
    plan.capacity = 0;
    FixtureLot lot(plan);
    lot.RunFrames(2);
    const parking::StationBaseSo* looks = parking::StationBaseSo::Instance();
    ASSERT_NE(looks, nullptr);
    const parking::StationData* washingLook = looks->GetStationData(RequestType::Washing);
    ASSERT_NE(washingLook, nullptr);
    // Null is a regular answer for a kind without a look of its own; its lot then keeps the tag
    // from the template, checked below.
    EXPECT_EQ(looks->GetStationData(RequestType::Park), nullptr);
    clientsystem::IHandlerGenerator* slots = lot.run->HandlerGenerator();
    EXPECT_EQ(slots->GetHandlerParent(RequestType::Washing)->m_lotIcon->GetTag(),
              washingLook->Icon());
    EXPECT_EQ(slots->GetHandlerParent(RequestType::Washing)->m_lotHeader->GetTag(),
              washingLook->Header());
    EXPECT_EQ(slots->GetHandlerParent(RequestType::Park)->m_lotIcon->GetTag(), "lot_icon");
    platform::GameObject& slot = lot.Slot(RequestType::Washing, 0)->GetGameObject();
    platform::GameObject* header = slot.FindChild("unit_header");
    ASSERT_NE(header, nullptr);
    // Exactly one child, so a header piece added twice would fail here.
    ASSERT_EQ(header->GetChildren().size(), 1u);
    EXPECT_EQ(header->GetChildren().front()->GetTag(), "unit_header");
}

TEST(GenericHandlerTest, ServesTheKindOfItsLotOrParkingWithoutOne) {
    platform::HeadlessDriver driver;
    platform::Scene& scene = driver.GetScene();
    scene.BeginBatch();
    platform::GameObject* lotObject = scene.CreateObject("lot");
    // The kind is set inside the batch, before the slot starts up and looks for it.
    lotObject->AddComponent<clientsystem::handlerParent>()->m_requestType = RequestType::Neon;
    platform::GameObject* row = scene.CreateObject("row", lotObject);
    // The slot sits two levels below the lot, with the row between them, so the kind must be
    // searched for up the hierarchy and not just in the direct parent.
    auto* inLot = scene.CreateObject("slot", row)->AddComponent<parking::GenericHandler>();
    auto* alone = scene.CreateObject("alone")->AddComponent<parking::GenericHandler>();
    // Opened before EndBatch so that errors logged while the components start are caught.
    platform::LogCapture log;
    scene.EndBatch();
    EXPECT_EQ(inLot->GetRequestType(), RequestType::Neon);
    EXPECT_EQ(alone->GetRequestType(), RequestType::Park);
    EXPECT_TRUE(inLot->IsNeedWorker());
    // No look point: an error naming the slot, and vehicles face along the target.
    EXPECT_TRUE(
        log.Contains("The slot alone has no vehicle look point", platform::LogLevel::Error));
    const clientsystem::WorldObjectData data = alone->GetWorldData();
    // The object isn't rotated, so its forward is +z and the fallback look point lies one unit
    // ahead of the target position.
    EXPECT_EQ(data.lookPoint, data.pos + glm::vec3(0.0f, 0.0f, 1.0f));
    // No worker point: the slot's own position and forward.
    EXPECT_EQ(alone->GetWorkerPos().pos, alone->GetGameObject().GetPosition());
}

TEST(SpriteEdgeCalculatorTest, PicksTheCornerTowardTheMiddleAtTheFarEnd) {
    platform::HeadlessDriver driver;
    platform::Scene& scene = driver.GetScene();
    struct Case {
        float x;
        glm::vec3 expected;
    };
    // An 8 x 6 floor lying flat (local y along world +z), centred at (x, 0, 10).
    for (const Case& c :
         {Case{-6.0f, glm::vec3(-2.0f, 0.0f, 13.0f)}, Case{6.0f, glm::vec3(2.0f, 0.0f, 13.0f)}}) {
        SCOPED_TRACE(c.x);
        platform::GameObject* floor = scene.CreateObject("floor");
        floor->SetPosition(glm::vec3(c.x, 0.0f, 10.0f));
        // A quarter turn about x carries local +y onto world +z, which is why the height of 6 is
        // measured along z.
        floor->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
        auto* edges = floor->AddComponent<clientsystem::SpriteEdgeCalculator>();
        edges->spriteSize = glm::vec2(8.0f, 6.0f);
        const glm::vec3 edge = edges->GetTargetEdge();
        EXPECT_NEAR(edge.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(edge.z, c.expected.z, 1e-4f);
    }
}

}  // namespace
}  // namespace carlot::test

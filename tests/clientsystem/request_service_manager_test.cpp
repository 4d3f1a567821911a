#include <gtest/gtest.h>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/lot_feedback.h"
#include "clientsystem/request.h"
#include "clientsystem/request_service_manager.h"
#include "parking/request_receiver.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

using clientsystem::IRequest;

/* The open request of a client made by the fixture's generator, or nullptr. */
IRequest* RequestOf(const FixtureLot& lot, size_t clientIndex) {
    if (clientIndex >= lot.clients->made.size()) {
        return nullptr;
    }
    InstantClient* client = lot.clients->made[clientIndex].client.Get();
    for (const auto& request : lot.Manager().GetRequests()) {
        if (request->Client() == client) {
            return request.get();
        }
    }
    return nullptr;
}

FixtureStation Park(int slots) {
    return FixtureStation{.type = RequestType::Park,
                          .slots = slots,
                          .storedSlots = slots,
                          .storedWorkers = 0,
                          .needWorker = false};
}

FixtureStation Washing(int slots, int stored, int workers, float seconds = 1.0f) {
    FixtureStation station{.type = RequestType::Washing,
                           .slots = slots,
                           .storedSlots = stored,
                           .storedWorkers = workers};
    station.levels = {{seconds, 10.0f, 5.0f}, {seconds, 20.0f, 10.0f}};
    return station;
}

TEST(RequestLoopTest, FullCycleParksOrdersServesPaysAndLeaves) {
    FixtureLot lot(FixtureLotPlan{.stations = {Park(2), Washing(2, 1, 1)}});
    ASSERT_NE(lot.run, nullptr);
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 30.0));

    InstantClient* first = lot.clients->made.front().client.Get();
    ASSERT_EQ(lot.wallet.payments.size(), 1u);
    EXPECT_EQ(lot.wallet.payments.front(), foundation::IdleNumber(10.0));
    EXPECT_EQ(first, nullptr);  // it left the lot and is gone
    // The next client comes in 0.2 s after the first has left (capacity 1).
    EXPECT_EQ(lot.clients->made.size(), 1u);
    lot.RunSeconds(0.25);
    ASSERT_EQ(lot.clients->made.size(), 2u);
    EXPECT_TRUE(lot.Manager().GetRequests().size() <= 1u);
}

TEST(RequestLoopTest, ClientMovesThroughTheStatesInOrder) {
    FixtureLot lot(FixtureLotPlan{.stations = {Park(2), Washing(2, 1, 1)}});
    ASSERT_TRUE(lot.RunUntil([&] { return !lot.clients->made.empty(); }, 2.0));
    const ClientLog& log = *lot.clients->made.front().log;
    std::vector<RequestState> seen;
    ASSERT_TRUE(lot.RunUntil(
        [&] {
            if (IRequest* request = RequestOf(lot, 0)) {
                if (seen.empty() || seen.back() != request->GetRequestState()) {
                    seen.push_back(request->GetRequestState());
                }
            }
            return lot.Finished() >= 1;
        },
        30.0));
    // Parked while the order is taken, then at the slot while the worker walks and serves.
    const std::vector<RequestState> expected = {RequestState::ReadyForSubmit,
                                                RequestState::InService};
    EXPECT_EQ(seen, expected);
    const std::vector<CarState> movements = {CarState::InQueue, CarState::InPark, CarState::Idle};
    EXPECT_EQ(log.movements, movements);
    // Into the parking place without turning first, onto the service slot with it.
    EXPECT_EQ(log.rotateForces, (std::vector<bool>{false, true}));
    EXPECT_TRUE(log.left);
}

TEST(RequestLoopTest, FullParkingKeepsRequestsWaitingAndRetriesNewestFirst) {
    // One parking place, a long service: the first client holds the place until its order is
    // taken, the next two wait at the queue.
    FixtureLot lot(FixtureLotPlan{
        .stations = {Park(1), Washing(1, 1, 1, 30.0f)}, .receivers = 1, .capacity = 3});
    ASSERT_TRUE(lot.RunUntil([&] { return lot.clients->made.size() >= 3; }, 5.0));
    lot.RunFrames(1);
    IRequest* second = RequestOf(lot, 1);
    IRequest* third = RequestOf(lot, 2);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    clientsystem::Handler* place = lot.Slot(RequestType::Park, 0);
    // Until the first vehicle moves on to its service slot, the others wait untaken.
    if (RequestOf(lot, 0) != nullptr &&
        RequestOf(lot, 0)->GetRequestState() <= RequestState::ReadyForSubmit) {
        EXPECT_EQ(second->GetRequestState(), RequestState::EnteringArea);
        EXPECT_FALSE(second->IsBeingTakingCare());
        EXPECT_EQ(third->GetRequestState(), RequestState::EnteringArea);
        EXPECT_FALSE(third->IsBeingTakingCare());
    }
    // The first vehicle leaves the place for the service slot; the newest waiting request
    // (the third client) takes the freed place, the second keeps waiting.
    ASSERT_TRUE(lot.RunUntil([&] { return third->GetHandler() == place; }, 10.0));
    EXPECT_NE(third->GetRequestState(), RequestState::EnteringArea);
    EXPECT_EQ(second->GetRequestState(), RequestState::EnteringArea);
    EXPECT_FALSE(second->IsBeingTakingCare());
    EXPECT_EQ(second->GetHandler(), nullptr);
}

TEST(RequestLoopTest, FirstLevelGoesStraightToTheServiceSlotWithoutMovingAgain) {
    FixtureLotPlan plan{.stations = {Washing(2, 2, 1)}};
    plan.firstLevel = true;
    FixtureLot lot(plan);
    ASSERT_TRUE(lot.RunUntil([&] { return !lot.clients->made.empty(); }, 2.0));
    IRequest* request = RequestOf(lot, 0);
    ASSERT_NE(request, nullptr);
    ASSERT_TRUE(
        lot.RunUntil([&] { return request->GetRequestState() >= RequestState::InService; }, 10.0));
    // Queue, then one movement to a Washing slot (Idle there); the order taking frees and
    // re-chooses the slot and, finding the same one, goes on without moving.
    const std::vector<CarState> movements = {CarState::InQueue, CarState::Idle};
    EXPECT_EQ(lot.clients->made[0].log->movements, movements);
    EXPECT_EQ(request->GetHandler()->GetRequestType(), RequestType::Washing);
    EXPECT_TRUE(request->GetHandler()->IsBusy());
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 30.0));
    EXPECT_EQ(lot.wallet.payments.size(), 1u);
}

TEST(RequestLoopTest, NoFreeServiceSlotKeepsTheParkingPlace) {
    FixtureLot lot(FixtureLotPlan{
        .stations = {Park(2), Washing(1, 1, 1, 30.0f)}, .receivers = 1, .capacity = 2});
    ASSERT_TRUE(lot.RunUntil([&] { return lot.clients->made.size() >= 2; }, 5.0));
    IRequest* second = RequestOf(lot, 1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(lot.RunUntil(
        [&] { return second->GetRequestState() == RequestState::ReadyForService; }, 10.0));
    lot.RunFrames(3);
    EXPECT_EQ(second->GetRequestState(), RequestState::ReadyForService);
    EXPECT_FALSE(second->IsBeingTakingCare());
    ASSERT_NE(second->GetHandler(), nullptr);
    EXPECT_EQ(second->GetHandler()->GetRequestType(), RequestType::Park);
    EXPECT_TRUE(second->GetHandler()->IsBusy());
    // The other parking place stays free for the next vehicle.
    int freePlaces = 0;
    for (int i = 0; i < 2; ++i) {
        freePlaces += lot.Slot(RequestType::Park, i)->IsBusy() ? 0 : 1;
    }
    EXPECT_EQ(freePlaces, 1);
    // When the first service ends, the waiting vehicle moves on.
    ASSERT_TRUE(lot.RunUntil(
        [&] { return second->GetRequestState() >= RequestState::WaitingService; }, 40.0));
    EXPECT_EQ(second->GetHandler()->GetRequestType(), RequestType::Washing);
}

TEST(RequestLoopTest, ReceiverServesAWaitingSlotEvenWhenReceiversMayNotWork) {
    // No station worker and receivers not allowed to work: only find-work can serve.
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 0)}, .receivers = 1, .capacity = 1});
    ASSERT_FALSE(lot.Manager().CanReceiverWork);
    EXPECT_EQ(lot.Manager().GetWorkerFactory().GetManufacturerCount(RequestType::Washing), 0);
    bool servedByReceiver = false;
    ASSERT_TRUE(lot.RunUntil(
        [&] {
            clientsystem::Handler* slot = lot.Slot(RequestType::Washing, 0);
            if (dynamic_cast<clientsystem::IReceiver*>(slot->GetCurrentWorker()) != nullptr) {
                servedByReceiver = true;
            }
            return lot.Finished() >= 1;
        },
        30.0));
    EXPECT_TRUE(servedByReceiver);
    EXPECT_EQ(lot.wallet.payments.size(), 1u);
}

TEST(RequestLoopTest, WithoutAnyWorkerTheRequestWaitsAtItsSlot) {
    // No receiver at all: the order is never taken; nothing is paid, nothing crashes.
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 1)}, .receivers = 0, .capacity = 1});
    lot.RunSeconds(5.0);
    IRequest* request = RequestOf(lot, 0);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->GetRequestState(), RequestState::ReadyForSubmit);
    EXPECT_FALSE(request->IsBeingTakingCare());
    EXPECT_TRUE(lot.wallet.payments.empty());
}

TEST(RequestLoopTest, ANewReceiverLooksForWaitingOrders) {
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 1)}, .receivers = 0, .capacity = 1});
    lot.RunSeconds(2.0);
    IRequest* request = RequestOf(lot, 0);
    ASSERT_NE(request, nullptr);
    ASSERT_EQ(request->GetRequestState(), RequestState::ReadyForSubmit);
    lot.run->MiddleManGenerator()->Generate();
    EXPECT_FALSE(request->IsBeingTakingCare());  // it looks one frame later
    lot.RunFrames(2);
    EXPECT_TRUE(request->IsBeingTakingCare());
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 20.0));
}

TEST(RequestLoopTest, ANewStationWorkerServesAWaitingSlotAtOnce) {
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 0)}, .receivers = 1, .capacity = 1});
    ASSERT_TRUE(lot.RunUntil([&] { return RequestOf(lot, 0) != nullptr; }, 2.0));
    IRequest* request = RequestOf(lot, 0);
    ASSERT_TRUE(lot.RunUntil(
        [&] { return request->GetRequestState() == RequestState::WaitingService; }, 10.0));
    // Keep the receiver away, so only a station worker can serve.
    clientsystem::IWorker* receiver = lot.Manager().GetWorkerFactory().GetAllReceiver().front();
    receiver->SetIsBusy(true);
    lot.RunFrames(3);
    ASSERT_EQ(request->GetRequestState(), RequestState::WaitingService);
    EXPECT_FALSE(request->IsBeingTakingCare());
    lot.run->ManufacturerGenerator()->Generate(RequestType::Washing);
    EXPECT_EQ(request->GetRequestState(), RequestState::InService);
    auto* worker =
        dynamic_cast<clientsystem::IManufacturer*>(request->GetHandler()->GetCurrentWorker());
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->GetRequestType(), RequestType::Washing);
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 20.0));
}

TEST(RequestLoopTest, SlotWithoutWorkerServesAtOnce) {
    FixtureStation selfService = Washing(1, 1, 0, 2.0f);
    selfService.needWorker = false;
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), selfService}, .receivers = 1, .capacity = 1});
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 30.0));
    EXPECT_EQ(lot.Slot(RequestType::Washing, 0)->GetCurrentWorker(), nullptr);
    EXPECT_EQ(lot.wallet.payments.size(), 1u);
}

TEST(RequestLoopTest, PaymentIsPriceTimesBooster) {
    FixtureLot lot(FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 1)}});
    lot.wallet.multiplier = 2.0f;
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 30.0));
    ASSERT_EQ(lot.wallet.payments.size(), 1u);
    EXPECT_EQ(lot.wallet.payments.front(), foundation::IdleNumber(20.0));
}

TEST(RequestLoopTest, FreeReceiverWithNothingToDoStaysWhereItIs) {
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 1)}, .receivers = 1, .capacity = 0});
    lot.RunSeconds(1.0);
    auto receivers = lot.Manager().GetWorkerFactory().GetAllReceiver();
    ASSERT_EQ(receivers.size(), 1u);
    const glm::vec3 before = receivers.front()->GetWorldData().pos;
    lot.RunSeconds(2.0);
    EXPECT_FALSE(receivers.front()->IsBusy());
    EXPECT_EQ(receivers.front()->GetWorldData().pos, before);
    // A new client is picked up by that receiver.
    lot.run->SetClientCapacity(1);
    ASSERT_TRUE(lot.RunUntil([&] { return lot.Finished() >= 1; }, 30.0));
}

TEST(RequestLoopTest, DeInitStopsEverythingAndLaterCallbacksDoNothing) {
    FixtureLot lot(FixtureLotPlan{
        .stations = {Park(2), Washing(2, 2, 1, 0.5f)}, .receivers = 2, .capacity = 3});
    lot.RunSeconds(2.5);  // clients everywhere in the loop
    const size_t paid = lot.wallet.payments.size();
    lot.run->DeInit();
    EXPECT_TRUE(lot.Manager().GetRequests().empty());
    lot.RunSeconds(5.0);
    EXPECT_EQ(lot.wallet.payments.size(), paid);
    EXPECT_EQ(lot.scene.FindObjectOfType<gameplay::Run>(), nullptr);
}

/* Screens that record what the lot shows; bars complete when the test says so. */
struct RecordingScreens : clientsystem::IProductionProgress, clientsystem::ICoinAnimation {
    struct Bar {
        float duration;
        std::string anchor;
        glm::vec3 offset;
        std::function<void()> done;
    };
    std::vector<Bar> bars;
    std::vector<std::pair<std::string, glm::vec3>> texts;
    int deInits = 0;

    void StartProductionProgress(float duration, const platform::GameObject& anchor,
                                 std::function<void()> onComplete,
                                 const glm::vec3& yOffset) override {
        bars.push_back(Bar{duration, anchor.GetName(), yOffset, std::move(onComplete)});
    }
    void DeInit() override { ++deInits; }
    void PlayCoinAnimation(const std::string& text, const glm::vec3& world) override {
        texts.emplace_back(text, world);
    }
    /* Ends every bar started so far. */
    void Finish() {
        auto pending = std::move(bars);
        bars.clear();
        for (Bar& bar : pending) {
            bar.done();
        }
    }
};

TEST(RequestLoopTest, BarsAndTheMoneyTextGoThroughTheScreens) {
    FixtureLot lot(FixtureLotPlan{.stations = {Park(1), Washing(1, 1, 1, 4.0f)}});
    RecordingScreens screens;
    lot.scene.Services().Set<clientsystem::IProductionProgress>(&screens);
    lot.scene.Services().Set<clientsystem::ICoinAnimation>(&screens);
    // The order bar: 1 s over the receiver, 5 up.
    ASSERT_TRUE(lot.RunUntil([&] { return !screens.bars.empty(); }, 10.0));
    EXPECT_FLOAT_EQ(screens.bars[0].duration, 1.0f);
    EXPECT_EQ(screens.bars[0].anchor, "lot_receiver");
    EXPECT_EQ(screens.bars[0].offset, glm::vec3(0.0f, 5.0f, 0.0f));
    lot.RunSeconds(3.0);  // the screen, not the clock, ends a bar
    ASSERT_EQ(screens.bars.size(), 1u);
    screens.Finish();
    // The service bar: the slot's duration over its vehicle target point.
    ASSERT_TRUE(lot.RunUntil([&] { return !screens.bars.empty(); }, 10.0));
    EXPECT_FLOAT_EQ(screens.bars[0].duration, 4.0f);
    EXPECT_EQ(screens.bars[0].anchor, "vehicle_target");
    EXPECT_TRUE(screens.texts.empty());
    screens.Finish();
    ASSERT_EQ(screens.texts.size(), 1u);
    EXPECT_EQ(screens.texts[0].first,
              "<sprite=\"ic_coin\" index=0> " + foundation::IdleNumber(10.0).ToString());
    EXPECT_EQ(screens.texts[0].second, lot.Slot(RequestType::Washing, 0)->GetWorldData().pos);
    EXPECT_EQ(lot.Finished(), 1);
    lot.run->DeInit();
    EXPECT_EQ(screens.deInits, 1);
}

}  // namespace
}  // namespace carlot::test

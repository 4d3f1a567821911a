/*
 * Builds small lots from a FixtureLotPlan and drives the generators that fill them with slots,
 * receivers, workers and clients. The plan gives the stations and the stored counts, the lot's run
 * hands out the generators, and the tests read the outcome from OnGenerated subscribers, the
 * worker factory or a search of the scene. Where missing data is tested, the templates are edited
 * after the lot is built and a log capture is opened before Generate, so the captured lines come
 * from the refused calls.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "parking/client_with_car_generator.h"
#include "parking/handler_generator.h"
#include "parking/handler_state.h"
#include "parking/middleman_generator.h"
#include "parking/request_receiver.h"
#include "platform/log.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

// The first number is how many slots are placed in the lot, the second how many of them are on
// from the start: Washing(3, 0) has three slots, none on. No workers are stored unless a test
// changes the plan.
FixtureStation Washing(int slots, int stored) {
    return FixtureStation{
        .type = RequestType::Washing, .slots = slots, .storedSlots = stored, .storedWorkers = 0};
}

/* A lot of one station with three pre-placed slots, none on, and the slots it announces. */
class SlotSwitchOnTest : public ::testing::Test {
protected:
    // The lot is complete before the subscription is made, so slots switched on while it is built
    // are not announced. With a stored count of 0 there are none, and the list starts empty.
    SlotSwitchOnTest() : lot(Plan()) {
        slots = dynamic_cast<parking::HandlerGenerator*>(lot.run->HandlerGenerator());
        slots->OnGenerated().Add(&owner,
                                 [this](clientsystem::IGenerator<clientsystem::Handler>* sender,
                                        clientsystem::Handler* slot) {
                                     EXPECT_EQ(sender, slots);
                                     announced.push_back(slot);
                                 });
    }
    // Static because it runs in the initializer of lot, before the other members exist.
    static FixtureLotPlan Plan() {
        FixtureLotPlan plan{.stations = {Washing(3, 0)}};
        plan.capacity = 0;
        plan.receivers = 0;
        return plan;
    }
    // Indexes the placed slots whether they are on or off, which lets a test compare the announced
    // pointers with fixed positions.
    clientsystem::Handler* Slot(int i) const { return lot.Slot(RequestType::Washing, i); }

    FixtureLot lot;
    parking::HandlerGenerator* slots = nullptr;
    platform::Object owner;
    std::vector<clientsystem::Handler*> announced;
};

TEST_F(SlotSwitchOnTest, StoredCountsWrapAroundAndAnnounceTheFirstSlotAgain) {
    ASSERT_NE(slots, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Slot(i)->GetGameObject().IsActiveSelf());
    }
    for (int i = 0; i < 3; ++i) {
        // Asked before Generate, because afterwards the answer moves on to the next slot that is
        // off.
        clientsystem::Handler* next = slots->GetNextHandler(RequestType::Washing);
        slots->Generate(RequestType::Washing, false);
        ASSERT_EQ(announced.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(announced.back(), next);  // GetNextHandler names the slot Generate takes
        EXPECT_TRUE(next->GetGameObject().IsActiveSelf());
        EXPECT_FALSE(next->IsBusy());  // not new: usable at once
    }
    EXPECT_EQ(slots->GetNextHandler(RequestType::Washing), nullptr);  // every slot is on
    // With three slots on, a fourth stored grant wraps round: Slot(0) is announced again, and the
    // counter and the station's count both reach 4 although three slots exist.
    slots->Generate(RequestType::Washing, false);
    EXPECT_EQ(announced, (std::vector<clientsystem::Handler*>{Slot(0), Slot(1), Slot(2), Slot(0)}));
    EXPECT_EQ(slots->GetCounter(RequestType::Washing), 4);
    // The station lists the first slot twice.
    EXPECT_EQ(lot.Station(RequestType::Washing)->GetCount(), 4);
}

// A grant beyond the pre-placed slots used to take the first slot again and put it back in its
// gift box while a vehicle stood in it; a second request was then served at the same slot.
TEST_F(SlotSwitchOnTest, ANewSlotIsNeverTakenFromASlotThatIsOn) {
    for (int i = 0; i < 3; ++i) {
        slots->Generate(RequestType::Washing, true);
        EXPECT_TRUE(announced.back()->IsBusy());  // new: in its gift box until opened
        // Opens the gift box. Without this the slots would be busy for being boxed, and the checks
        // below could not tell a served slot from a new one.
        announced.back()->SetActiveState();
    }
    Slot(0)->SetIsBusy(true);  // a vehicle is being served there
    platform::LogCapture log(platform::LogLevel::Warning);
    // True asks for a new slot, and here the wrap-around of stored counts does not apply: the call
    // logs a warning and leaves announcements and station count at 3.
    slots->Generate(RequestType::Washing, true);
    EXPECT_TRUE(log.Contains("Every slot of the station Washing is already on"));
    EXPECT_EQ(announced.size(), 3u);
    EXPECT_EQ(lot.Station(RequestType::Washing)->GetCount(), 3);
    // A boxed slot reports busy as well, so IsBusy() alone would not show that it was boxed again.
    // The state object's address does.
    const clientsystem::IState* state = Slot(0)->GetStateMachine().CurrentState();
    EXPECT_EQ(state, Slot(0)->GetHandlerActiveState());  // not boxed again
    EXPECT_TRUE(Slot(0)->IsBusy());
    Slot(0)->SetIsBusy(false);
    EXPECT_FALSE(Slot(0)->IsBusy());  // and free when its vehicle leaves
    // Unlocking a kind whose slots are all on changes nothing either.
    EXPECT_TRUE(lot.Station(RequestType::Washing)->Unlock());
    EXPECT_EQ(announced.size(), 3u);
}

TEST(HandlerGeneratorTest, KindQueriesAndMissingKinds) {
    // Two slots, one on. Only this station is told to use its slots in order; Park keeps the
    // default, so the two answers of ShouldFindByOrder differ.
    FixtureStation ordered = Washing(2, 1);
    ordered.overrideOrder = true;
    FixtureLotPlan plan{.stations = {FixtureStation{.type = RequestType::Park,
                                                    .slots = 2,
                                                    .storedSlots = 2,
                                                    .storedWorkers = 0,
                                                    .needWorker = false},
                                     ordered}};
    plan.capacity = 0;
    FixtureLot lot(plan);
    clientsystem::IHandlerGenerator* slots = lot.run->HandlerGenerator();
    // The kinds come back in the order in which the plan lists the stations.
    EXPECT_EQ(slots->GetAllTypes(),
              (std::vector<RequestType>{RequestType::Park, RequestType::Washing}));
    EXPECT_TRUE(slots->ShouldFindByOrder(RequestType::Washing));
    EXPECT_FALSE(slots->ShouldFindByOrder(RequestType::Park));
    EXPECT_EQ(slots->GetClientType(RequestType::Washing), ClientType::All);
    EXPECT_NE(slots->GetHandlerParent(RequestType::Park), nullptr);
    // Neon is not in the plan: queries about it answer null, while Generate below logs an error.
    EXPECT_EQ(slots->GetHandlerParent(RequestType::Neon), nullptr);
    EXPECT_EQ(slots->GetNextHandler(RequestType::Neon), nullptr);
    platform::LogCapture log;
    slots->Generate(RequestType::Neon, true);
    EXPECT_TRUE(log.Contains("no slot of the station Neon", platform::LogLevel::Error));
    // A kind that uses its slots in order: the first free one, however far.
    clientsystem::Handler* first = lot.Slot(RequestType::Washing, 0);
    slots->Generate(RequestType::Washing, false);
    clientsystem::Handler* second = lot.Slot(RequestType::Washing, 1);
    // Asked from the second slot's own position, where the distance to it is zero. Getting the
    // first slot shows that order wins over nearness.
    EXPECT_EQ(lot.Station(RequestType::Washing)
                  ->GetAppropriateHandler(second->GetGameObject().GetPosition()),
              first);
}

TEST(MiddlemanGeneratorTest, ReceiversGatherAroundThePointAndOnlyTheFirstIsTheManager) {
    FixtureLotPlan plan{.stations = {Washing(1, 1)}};
    plan.capacity = 0;
    plan.receivers = 3;
    FixtureLot lot(plan);
    auto receivers = lot.scene.FindObjectsOfType<parking::RequestReceiver>();
    ASSERT_EQ(receivers.size(), 3u);
    const glm::vec3 gathering = lot.layout.gatheringPoint.position;
    // The index carries meaning: the receiver found first has to be the one dressed as manager.
    for (size_t i = 0; i < receivers.size(); ++i) {
        SCOPED_TRACE(i);
        parking::RequestReceiver* receiver = receivers[i];
        // The small addition absorbs float rounding for a receiver placed right at the edge of the
        // spread.
        EXPECT_LE(glm::distance(receiver->GetGameObject().GetPosition(), gathering),
                  parking::MiddlemanGenerator::kSpread + 1e-4f);
        // Compared exactly: a receiver keeps the gathering point itself, not the scattered spot
        // where it stands.
        EXPECT_EQ(receiver->GatheringPos(), gathering);
        EXPECT_EQ(receiver->m_bodyFilter->GetTag(), i == 0 ? "manager_body" : "receiver_body");
        EXPECT_EQ(receiver->m_hatFilter->GetTag(), i == 0 ? "manager_hat" : "receiver_hat");
        EXPECT_FALSE(receiver->IsBusy());
        EXPECT_TRUE(receiver->m_particle->IsActiveSelf());  // free indicator
    }
}

TEST(ManufacturerGeneratorTest, WorkersServeTheirKindFromTheOriginOrAPlace) {
    FixtureLotPlan plan{.stations = {Washing(1, 1)}};
    plan.capacity = 0;
    // This worker is made while the lot is built and given no place, so it is expected at the
    // origin.
    plan.stations[0].storedWorkers = 1;
    FixtureLot lot(plan);
    auto* workers = lot.run->ManufacturerGenerator();
    // Gas has no station in this lot; the worker is made all the same and stands at the given
    // place.
    workers->Generate(RequestType::Gas, glm::vec3(3.0f, 0.0f, 2.0f));
    const auto& all = lot.Manager().GetWorkerFactory().GetAll();
    std::vector<std::pair<RequestType, glm::vec3>> seen;
    for (clientsystem::IWorker* worker : all) {
        // The factory may hold other kinds of worker, such as the receivers of this lot, so the
        // cast picks out the manufacturers. They come in the order made: the stored one first.
        if (auto* m = dynamic_cast<clientsystem::IManufacturer*>(worker)) {
            seen.emplace_back(m->GetRequestType(), m->GetWorldData().pos);
        }
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, RequestType::Washing);
    EXPECT_EQ(seen[0].second, glm::vec3(0.0f));
    EXPECT_EQ(seen[1].first, RequestType::Gas);
    EXPECT_EQ(seen[1].second, glm::vec3(3.0f, 0.0f, 2.0f));
}

TEST(GeneratorsTest, MissingTemplatesAreLoggedAndNothingIsMade) {
    FixtureLotPlan plan{.stations = {Washing(1, 1)}};
    plan.capacity = 0;
    // With no receivers and no stored workers the factory is empty at the start, so finding it
    // empty at the end proves that neither call made anyone.
    plan.receivers = 0;
    FixtureLot lot(plan);
    auto* templates = lot.scene.GetService<parking::TemplateBaseSo>();
    // Two different failures: a template name that leads to nothing, and below it a list without
    // any name.
    templates->middlemanTemplates = {"no_such_template"};
    templates->manufacturerTemplates.clear();
    platform::LogCapture log;
    lot.run->MiddleManGenerator()->Generate();
    lot.run->ManufacturerGenerator()->Generate(RequestType::Washing);
    EXPECT_TRUE(log.Contains("no_such_template", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("no manufacturer template", platform::LogLevel::Error));
    EXPECT_TRUE(lot.Manager().GetWorkerFactory().GetAll().empty());
}

TEST(ClientWithCarGeneratorTest, MissingVehicleConfigOrClientTemplateMakesNoClient) {
    FixtureLotPlan plan{.stations = {Washing(1, 1)}};
    plan.capacity = 0;
    FixtureLot lot(plan);
    auto* generator = lot.run->GetGameObject().AddComponent<parking::ClientWithCarGenerator>();
    int made = 0;
    platform::Object owner;
    // Counts announcements, so a client that was announced in spite of the logged error would show
    // up at the end.
    generator->OnGenerated().Add(&owner, [&](auto*, clientsystem::IClient*) { ++made; });
    auto* templates = lot.scene.GetService<parking::TemplateBaseSo>();
    {
        platform::LogCapture log;
        generator->Generate(ClientType::Van, RequestType::Washing);  // no configurations
        EXPECT_TRUE(log.Contains("No vehicle configuration fits", platform::LogLevel::Error));
    }
    templates->clientTemplates.clear();
    {
        // A second capture, so this message has to come from the second call. The configurations
        // are still missing, yet the missing client template is what has to be reported.
        platform::LogCapture log;
        generator->Generate(ClientType::Van, RequestType::Washing);
        EXPECT_TRUE(log.Contains("no client template", platform::LogLevel::Error));
    }
    EXPECT_EQ(made, 0);
    // A refused call does not use up an index.
    EXPECT_EQ(generator->Index(), 0);
}

}  // namespace
}  // namespace carlot::test

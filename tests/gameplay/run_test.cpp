/*
 * Checks a run built by FixtureLot from a small plan of stations: how clients are let in, how
 * stations are looked up and revealed, what start-up writes to the record, and how the table of
 * runs is stored. Most tests build the lot, move its time on with RunSeconds, RunFrames or
 * RunUntil, and compare the recorded clients, preference writes or log lines. Tests that must
 * change the stored data before the start set build to false, edit lot.prefs and call Build
 * themselves. The RunBaseSo tests need no lot and work on the table and its JSON form.
 */
#include <gtest/gtest.h>

#include "clientsystem/handler.h"
#include "clientsystem/handler_parent.h"
#include "foundation/event_system_manager.h"
#include "gameplay/generator_initializer.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/log.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

// stored is the slot count already in the record when the run starts, so Park(3, 0) plans three
// places with none unlocked yet.
FixtureStation Park(int slots, int stored) {
    return FixtureStation{.type = RequestType::Park,
                          .slots = slots,
                          .storedSlots = stored,
                          .storedWorkers = 0,
                          .needWorker = false};
}

// Both levels take the same time and differ in prize, so Service(type, 1, 1.0f, 100.0f) gives 100
// at index 0 and 200 at index 1. A stored count of 0 leaves the station locked, yet it still has
// one stored worker.
FixtureStation Service(RequestType type, int stored, float seconds, float prize) {
    FixtureStation station{.type = type, .slots = 2, .storedSlots = stored, .storedWorkers = 1};
    station.levels = {{seconds, prize, 5.0f}, {seconds, prize * 2.0f, 10.0f}};
    return station;
}

// Slack for the timing checks: a client is seen at a frame, so one due at 0.2 s may be recorded as
// late as about 0.217 s.
constexpr double kFrame = 1.0 / 60.0;

TEST(RunTest, ClientFlowLetsClientsIn200msApartUpToTheCapacity) {
    // Long services keep every client in the lot.
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(3, 3), Service(RequestType::Washing, 2, 3.0f, 10.0f)},
                       .receivers = 1,
                       .capacity = 3});
    ASSERT_TRUE(lot.run->IsClientFlowRunning());
    // One second has room for at least four clients at 0.2 s each, so finding three shows that the
    // capacity ended the flow and not the time.
    lot.RunSeconds(1.0);
    // Held by reference, so the wait further down sees the list grow to a fourth client.
    const auto& made = lot.clients->made;
    ASSERT_EQ(made.size(), 3u);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        // Client i is due at 0.2 * (i + 1), that is 0.2, 0.4 and 0.6 s: the first one waits its
        // interval too. Each is measured against the ideal time and not against the client before
        // it, so lateness that adds up from one to the next would fail. The 1e-6 absorbs rounding
        // in the time values.
        EXPECT_GE(made[i].time, 0.2 * static_cast<double>(i + 1) - 1e-6);
        EXPECT_LE(made[i].time, 0.2 * static_cast<double>(i + 1) + kFrame + 1e-6);
    }
    // A full lot waits for nothing: the flow has stopped.
    EXPECT_FALSE(lot.run->IsClientFlowRunning());
    EXPECT_EQ(lot.run->CurrentClientCount(), 3);
    // One client finishes: one more comes 0.2 s later.
    double finishedAt = 0.0;
    ASSERT_TRUE(lot.RunUntil(
        [&] {
            // 0.0 stands for "nobody has finished yet". Without that test every later call would
            // move the time forward and the gap measured below would shrink.
            if (lot.Finished() >= 1 && finishedAt == 0.0) {
                finishedAt = lot.scene.GetTime().time;
            }
            return made.size() >= 4;
        },
        30.0));
    // The lower bound gives a frame away as well, because finishedAt is the time at which the
    // finish was noticed, which can be later than the finish itself.
    EXPECT_GE(made[3].time - finishedAt, 0.2 - kFrame - 1e-6);
    EXPECT_LE(made[3].time - finishedAt, 0.2 + kFrame + 1e-6);
}

TEST(RunTest, RaisingTheCapacityOfAFullLotStartsTheFlowAgain) {
    // A 30 s service outlasts the 1.5 s this test runs, so the second client can come only from
    // the raised capacity and not from a place falling free.
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(3, 3), Service(RequestType::Washing, 2, 30.0f, 10.0f)},
                       .receivers = 1,
                       .capacity = 1});
    lot.RunSeconds(1.0);
    ASSERT_EQ(lot.clients->made.size(), 1u);
    ASSERT_FALSE(lot.run->IsClientFlowRunning());
    lot.run->SetClientCapacity(2);
    EXPECT_EQ(lot.prefs.pref.clientCount, 2);  // stored in the record
    EXPECT_TRUE(lot.run->IsClientFlowRunning());
    // Half a second has room for two more intervals, but the new capacity of 2 allows one more
    // client.
    lot.RunSeconds(0.5);
    EXPECT_EQ(lot.clients->made.size(), 2u);
}

TEST(RunTest, TipProfitDividesEachUnlockedPrizeByItsListPosition) {
    FixtureLot lot(FixtureLotPlan{.stations = {Service(RequestType::Washing, 1, 1.0f, 100.0f),
                                               Service(RequestType::TireFix, 0, 1.0f, 70.0f),
                                               Service(RequestType::EngineFix, 1, 1.0f, 90.0f)},
                                  .receivers = 1,
                                  .capacity = 0});
    // Guards the sum below: the station in the middle has to be locked for its 70 to be left out.
    ASSERT_TRUE(lot.Station(RequestType::TireFix)->IsLocked());
    // 100 / 1 + 90 / 3 = 130. The locked station adds nothing but keeps its place in the list;
    // counting positions among unlocked stations alone would give 100 + 90 / 2 = 145.
    EXPECT_EQ(lot.run->GetTipProfit(), foundation::IdleNumber(130.0));
}

TEST(RunTest, StationQueries) {
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(2, 2), Service(RequestType::Gas, 1, 1.0f, 10.0f),
                                    Service(RequestType::Washing, 1, 1.0f, 10.0f)},
                       .receivers = 1,
                       .capacity = 0});
    // Parking comes first in the plan, yet the first factory is the gas station behind it.
    EXPECT_EQ(lot.run->GetFirstFactory(), lot.Station(RequestType::Gas));
    // A kind that is not in the plan gives null, so callers have to check the result before using
    // it.
    EXPECT_EQ(lot.run->GetHandlerFactory(RequestType::Neon), nullptr);
    // Parking has no upgrade data and is left out of the upgradable list.
    EXPECT_EQ(lot.run->GetHandlerFactories(),
              (std::vector<clientsystem::HandlerFactory*>{lot.Station(RequestType::Gas),
                                                          lot.Station(RequestType::Washing)}));
    EXPECT_EQ(lot.run->MaxStationCount(), 0);  // the first entry (parking) has no levels
    EXPECT_FALSE(lot.run->IsRunCompleted());
}

TEST(RunTest, StationsStayHiddenUntilTheFirstCarParks) {
    FixtureLotPlan plan{.stations = {Service(RequestType::Washing, 0, 1.0f, 10.0f), Park(2, 2)}};
    plan.receivers = 1;
    // With no capacity no client drives in by itself, so the stations can be seen hidden and the
    // first car comes when the test asks for it.
    plan.capacity = 0;
    FixtureLot lot(plan);
    clientsystem::IHandlerGenerator* slots = lot.run->HandlerGenerator();
    platform::GameObject& washing = slots->GetHandlerParent(RequestType::Washing)->GetGameObject();
    platform::GameObject& park = slots->GetHandlerParent(RequestType::Park)->GetGameObject();
    EXPECT_FALSE(washing.IsActiveSelf());
    EXPECT_FALSE(park.IsActiveSelf());
    // On a run that is not the first, a car joining the line is not enough.
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::CarGetInLine);
    EXPECT_FALSE(washing.IsActiveSelf());
    // Lets one real client in. The reveal is then set off by that car's own parking and not by an
    // event raised by hand.
    lot.run->SetClientCapacity(1);
    ASSERT_TRUE(lot.RunUntil([&] { return washing.IsActiveSelf(); }, 3.0));
    EXPECT_TRUE(park.IsActiveSelf());
    // The reveal happens once and its listener is gone afterwards. Events are raised without any
    // run at hand, so a listener left behind could still be called after its run has ended.
    EXPECT_EQ(foundation::EventSystemManager::ListenerCount(foundation::EventId::CarStartParking),
              0u);
}

TEST(RunTest, OnTheFirstLevelStationsAppearWithTheFirstCarInLine) {
    FixtureLotPlan plan{.stations = {Service(RequestType::Washing, 0, 1.0f, 10.0f),
                                     Service(RequestType::TireFix, 0, 1.0f, 10.0f)}};
    plan.firstLevel = true;
    plan.capacity = 0;
    FixtureLot lot(plan);
    platform::GameObject& washing =
        lot.run->HandlerGenerator()->GetHandlerParent(RequestType::Washing)->GetGameObject();
    EXPECT_FALSE(washing.IsActiveSelf());
    // The reverse of the test above: on the first level the start of parking changes nothing, and
    // a car joining the line brings the stations out.
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::CarStartParking);
    EXPECT_FALSE(washing.IsActiveSelf());
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::CarGetInLine);
    EXPECT_TRUE(washing.IsActiveSelf());
    EXPECT_EQ(foundation::EventSystemManager::ListenerCount(foundation::EventId::CarGetInLine), 0u);
}

TEST(RunTest, StartUpWritesOnlyTheStationWorkersAndKeepsEveryStationsWorkers) {
    FixtureStation washing = Service(RequestType::Washing, 2, 1.0f, 10.0f);
    // Two stored workers here and one for Gas make three start-up steps, each writing both
    // upgradable stations: six writes in all. Parking has no workers and does not appear among
    // them.
    washing.storedWorkers = 2;
    FixtureLot lot(
        FixtureLotPlan{.stations = {Park(2, 2), washing, Service(RequestType::Gas, 1, 1.0f, 5.0f)},
                       .receivers = 2,
                       .capacity = 0});
    // Receivers (step 7) and stored slots (step 10) come before the listeners: no writes.
    // Every stored worker writes the worker count of every station, in station order.
    const std::vector<std::string> expected = {"workers Washing 1", "workers Gas 0",
                                               "workers Washing 2", "workers Gas 0",
                                               "workers Washing 2", "workers Gas 1"};
    // Compares the whole list in order, so an additional write during start-up fails here as much
    // as a missing one.
    EXPECT_EQ(lot.prefs.writes, expected);
    // The Gas worker stored before the start is made although the Washing workers wrote a
    // Gas count of 0 first.
    clientsystem::WorkerFactory& workers = lot.Manager().GetWorkerFactory();
    // The stored counts have to be taken before the first worker is made. Reading the Gas count
    // only when its turn comes would find the 0 written by the Washing workers, and the stored Gas
    // worker would be lost.
    EXPECT_EQ(workers.GetManufacturerCount(RequestType::Washing), 2);
    EXPECT_EQ(workers.GetManufacturerCount(RequestType::Gas), 1);
    EXPECT_EQ(lot.prefs.GetWorkerCount(RequestType::Gas), 1);
    EXPECT_EQ(workers.GetMiddlemanCount(), 2);
}

TEST(RunTest, SlotInitializerSumsRepeatedEntries) {
    FixtureLotPlan plan{.stations = {Park(3, 0), Service(RequestType::Washing, 1, 1.0f, 10.0f)}};
    plan.capacity = 0;
    // Building is put off so that the extra entries are in the record before start-up reads it.
    plan.build = false;
    FixtureLot lot(plan);
    for (int i = 0; i < 2; ++i) {
        gameplay::HandlerPrefData park;
        park.type = RequestType::Park;
        park.handlerCount = 40;
        lot.prefs.pref.handlerPrefDataList.push_back(park);
    }
    int completions = 0;
    platform::Object owner;
    lot.Build();
    auto& initializer = lot.run->HandlerInitializer().Initializer;
    // Added after Build, when the initial generation is already over.
    initializer.OnInitialGenerationComplete().Add(&owner, [&] { ++completions; });
    // 1 Washing + 0 + 40 + 40 Park: all switched on during start-up, reported then.
    EXPECT_EQ(initializer.InitialCount(), 0);
    // The entries for one kind are added up: 0 + 40 + 40. Taking just the last one would give 40.
    // The sum also goes beyond the 3 slots of the plan.
    EXPECT_EQ(lot.Station(RequestType::Park)->GetCount(), 80);
    EXPECT_EQ(lot.Station(RequestType::Washing)->GetCount(), 1);
    EXPECT_EQ(lot.generator->CompleteIndex(), 2);
    EXPECT_EQ(lot.generator->Instance(), lot.run);  // never reaches 3: the run is kept
    // The late listener hears nothing, since a past completion is not repeated for it. Code that
    // needs this notice has to subscribe before the run starts.
    EXPECT_EQ(completions, 0);
}

TEST(RunTest, GeneratorInitializerCountsUpToItsTarget) {
    // Smallest possible generator: it reports the same int each time, which is enough because the
    // initializer counts reports and does not need distinct actors.
    struct Counter : clientsystem::IGenerator<int> {
        platform::Notification<clientsystem::IGenerator<int>*, int*> generated;
        int value = 0;
        platform::Notification<clientsystem::IGenerator<int>*, int*>& OnGenerated() override {
            return generated;
        }
        void Generate() override { InvokeOnGenerated(&value); }
    };
    for (int target : {0, 1, 3}) {
        SCOPED_TRACE(target);
        Counter generator;
        gameplay::GeneratorInitializer<int> initializer;
        int completions = 0;
        platform::Object owner;
        initializer.OnInitialGenerationComplete().Add(&owner, [&] { ++completions; });
        initializer.GenerateInitial(&generator, target);
        // Completion comes inside GenerateInitial, as nothing else has called Generate so far. A
        // target of 0 reports no completion at all, so a caller must not wait for one when there
        // is nothing to generate.
        EXPECT_EQ(completions, target > 0 ? 1 : 0);
        generator.Generate();  // later actors are not counted
        EXPECT_EQ(completions, target > 0 ? 1 : 0);
        // The initializer has taken its listener off the generator, also for a target of 0. This
        // is what keeps later actors out of the count.
        EXPECT_EQ(generator.generated.Count(), 0u);
    }
}

TEST(RunTest, LevelChangesAfterStartAreWrittenPerYieldKind) {
    FixtureLot lot(FixtureLotPlan{.stations = {Service(RequestType::Washing, 1, 1.0f, 10.0f)},
                                  .receivers = 1,
                                  .capacity = 0});
    // The stored level is set before anyone listens: only the stored worker wrote.
    EXPECT_EQ(lot.prefs.writes, (std::vector<std::string>{"workers Washing 1"}));
    // Drops the start-up write so that the next comparison holds what the level change alone
    // causes.
    lot.prefs.writes.clear();
    // Index 1 is the second level. One change gives one write for each yield kind of the station,
    // cooldown and prize, both with the new index.
    lot.Station(RequestType::Washing)->GetRuntimeUpgradableData()->SetInGameCurrentIndex(1);
    EXPECT_EQ(lot.prefs.writes, (std::vector<std::string>{"level Washing DecreaseCooldown 1",
                                                          "level Washing IncreasePrize 1"}));
    EXPECT_EQ(lot.prefs.pref.upgradablePrefs.front().currentLevel, 1);
}

TEST(RunTest, DestroyedRunHandsTheWaitingTaskTutorialOn) {
    FixtureLot lot(FixtureLotPlan{.stations = {Service(RequestType::Washing, 1, 1.0f, 10.0f)},
                                  .receivers = 1,
                                  .capacity = 0});
    lot.context.taskTutorialTriggered = -1;
    lot.run->DeInit();
    // The hand-over is checked after one more frame, not directly after DeInit returns.
    lot.RunFrames(1);
    EXPECT_EQ(lot.context.tutorialStep, 2);
    EXPECT_EQ(lot.context.taskTutorialTriggered, 1);
}

TEST(RunBaseSoTest, LooksRunsUpByIdAndByLevelIndexWrapping) {
    gameplay::RunBaseSo table;
    for (const char* id : {"a", "b", "c"}) {
        gameplay::RunAssetData asset;
        asset.title = std::string("title ") + id;
        table.runDict.emplace_back(id, asset);
    }
    table.outerRunDict.emplace_back("o", gameplay::OuterRun{});
    ASSERT_NE(table.GetRun("b"), nullptr);
    EXPECT_EQ(table.GetRun("b")->title, "title b");
    {
        platform::LogCapture log;
        EXPECT_EQ(table.GetRun("z"), nullptr);
        EXPECT_TRUE(log.Contains("no run 'z'", platform::LogLevel::Error));
    }
    EXPECT_EQ(table.GetRunId(2), "c");
    // GetRunId does not wrap: an index past the end gives an empty id, while GetLevel below
    // accepts any of these indexes.
    EXPECT_EQ(table.GetRunId(3), "");
    // With three runs, 4 wraps to 1 ("b") and -1 to 2 ("c"). The C++ remainder of -1 by 3 is -1,
    // so a plain % would not be enough for negative indexes.
    EXPECT_EQ(table.GetLevel(4)->title, "title b");
    EXPECT_EQ(table.GetLevel(-1)->title, "title c");
    EXPECT_NE(table.GetOuterRun("o"), nullptr);
    EXPECT_EQ(table.GetOuterRun("p"), nullptr);
    // The stored form reads back, vehicle kinds by name.
    table.runDict[0].Value.VehicleWeights = {{ClientType::Van, 5}, {ClientType::Car, 0}};
    table.runDict[0].Value.bounds = glm::vec2(-2.0f, 34.0f);
    platform::Json json = table;
    EXPECT_EQ(json["runDict"][0]["Value"]["VehicleWeights"][0]["Key"], "Van");
    const gameplay::RunBaseSo back = json.get<gameplay::RunBaseSo>();
    ASSERT_EQ(back.runDict.size(), 3u);
    EXPECT_EQ(back.runDict[0].Value.VehicleWeights, table.runDict[0].Value.VehicleWeights);
    EXPECT_EQ(back.runDict[0].Value.bounds, glm::vec2(-2.0f, 34.0f));
}

// A weight beyond the int range was cast (undefined), weights of a run are summed as ints, and a
// number that names no vehicle kind (3) was kept, then written back as "" and read as a car.
TEST(RunBaseSoTest, VehicleWeightsAreBoundedAndUnknownKindsReadAsCars) {
    struct Case {
        std::string weights;
        std::vector<foundation::Pair<ClientType, int>> read;  // empty: refused
        std::string message;                                  // the error logged or thrown
    };
    // A kind may be given as a name or a whole number, 4.0 included, and a missing weight reads as
    // 0. Weights from 0 to 1000 are accepted, so 1000 and 1001 mark the edge. An unknown kind is
    // logged and read as a car, but a number outside the int range is refused: 4294967297 is 2^32
    // + 1 and would become 1, a valid kind, if cut to 32 bits.
    const std::vector<Case> cases{
        {R"([{"Key": "Van", "Value": 5}, {"Key": 1, "Value": 1000}, {"Key": "Suv"}])",
         {{ClientType::Van, 5}, {ClientType::Car, 1000}, {ClientType::Suv, 0}},
         ""},
        {R"([{"Key": 3, "Value": 2}])", {{ClientType::Car, 2}}, "unknown vehicle kind 3"},
        {R"([{"Key": "Lorry", "Value": 2}])",
         {{ClientType::Car, 2}},
         "unknown vehicle kind 'Lorry'"},
        {R"([{"Key": 4.0, "Value": 2.0}])", {{ClientType::Van, 2}}, ""},
        {R"([{"Key": "Car", "Value": 1e30}])", {}, "vehicle weight 1e+30 is not a whole number"},
        {R"([{"Key": "Car", "Value": 1001}])", {}, "vehicle weight 1001 is not a whole number"},
        {R"([{"Key": "Car", "Value": -1}])", {}, "vehicle weight -1 is not a whole number"},
        {R"([{"Key": "Car", "Value": 2.5}])", {}, "vehicle weight 2.5 is not a whole number"},
        {R"([{"Key": 1e30, "Value": 1}])", {}, "whole number within the int range, got 1e+30"},
        {R"([{"Key": 4294967297, "Value": 1}])", {}, "within the int range, got 4294967297"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weights);
        const platform::Json json = platform::Json::parse(
            R"({"runDict": [{"Key": "r0", "Value": {"VehicleWeights": )" + c.weights + "}}]}");
        platform::LogCapture log;
        if (c.read.empty()) {
            try {
                json.get<gameplay::RunBaseSo>();
                // Reached only when nothing was thrown; without it a refused input that is
                // suddenly accepted would pass unnoticed.
                ADD_FAILURE() << "read";
            } catch (const platform::Json::exception& e) {
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
            continue;
        }
        const gameplay::RunBaseSo table = json.get<gameplay::RunBaseSo>();
        ASSERT_EQ(table.runDict.size(), 1u);
        EXPECT_EQ(table.runDict[0].Value.VehicleWeights, c.read);
        // Exactly one error for a replaced kind and none for good input, so a message logged twice
        // fails too.
        EXPECT_EQ(log.Count(platform::LogLevel::Error), c.message.empty() ? 0 : 1);
        if (!c.message.empty()) {
            EXPECT_TRUE(log.Contains(c.message, platform::LogLevel::Error));
        }
        // What was read writes a form that reads back to itself.
        const platform::Json written = table;
        // Compares the written form with its own second reading and not with the input, which may
        // differ: a key of 3 goes out as the car it was read as.
        EXPECT_EQ(platform::Json(written.get<gameplay::RunBaseSo>()), written);
    }
}

TEST(RunTest, MissingStationLotIsLoggedAndLeftOut) {
    FixtureLotPlan plan{.stations = {Service(RequestType::Washing, 1, 1.0f, 10.0f)}};
    plan.capacity = 0;
    plan.build = false;
    FixtureLot lot(plan);
    // A full copy of the Washing data with just the kind changed, so the missing lot is the one
    // thing wrong with the new station.
    gameplay::UpgradableData extra = lot.prefs.runData.upgradableDataList.front();
    extra.requestType = RequestType::Neon;
    lot.prefs.runData.upgradableDataList.push_back(extra);
    // Has to be in place before Build, because the error is logged while the run is being built.
    platform::LogCapture log;
    lot.Build();
    // A station without a lot costs only itself: the run is still made, and looking the station up
    // gives null.
    ASSERT_NE(lot.run, nullptr);
    EXPECT_TRUE(log.Contains("has no lot for the station Neon", platform::LogLevel::Error));
    EXPECT_EQ(lot.run->GetHandlerFactory(RequestType::Neon), nullptr);
}

}  // namespace
}  // namespace carlot::test

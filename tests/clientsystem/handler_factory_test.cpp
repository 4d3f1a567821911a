/*
 * Checks how a station of the lot is unlocked, upgraded and offered to clients, and how its signs
 * follow. Most tests describe stations in a plan, build a lot from it, act on the station's
 * factory and then read the outcome in several places: slots, wallet, preference writes, workers,
 * events and signs. Where events are counted, the counter is made after the lot, so signals sent
 * during the build are left out. MilestoneProgress builds a station without a lot.
 */
#include <gtest/gtest.h>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "foundation/event_system_manager.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/handler_box.h"
#include "parking/handler_state.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

using clientsystem::Handler;
using clientsystem::HandlerFactory;
using foundation::EventId;
using foundation::EventSystemManager;

// Level index i gives a duration of 2, a price of 10 x (i + 1) and an upgrade cost of 5 x (i + 1).
// Leaving index 0 therefore costs 5 and raises the price from 10 to 20. The amounts expected in
// the tests below follow from this.
FixtureStation Station(RequestType type, int slots, int stored, int levels = 3) {
    FixtureStation station{.type = type, .slots = slots, .storedSlots = stored, .storedWorkers = 0};
    station.levels.clear();
    for (int i = 0; i < levels; ++i) {
        station.levels.emplace_back(2.0f, 10.0f * static_cast<float>(i + 1),
                                    5.0f * static_cast<float>(i + 1));
    }
    return station;
}

/* Counts the posts of one event for the lifetime of the counter. */
struct EventCounter {
    // The listener captures this and is registered under the address of _owner, so a counter has
    // to stay where it was built and must not be copied or moved.
    explicit EventCounter(EventId id) : _id(id) {
        EventSystemManager::ListenEvent(id, &_owner,
                                        [this](const foundation::EventArguments&) { ++count; });
    }
    // Removes the listener before the counter goes away; a later post would otherwise write to a
    // dead object.
    ~EventCounter() { EventSystemManager::RemoveListener(_id, &_owner); }
    int count = 0;

private:
    EventId _id;
    platform::Object _owner;
};

// The sign belongs to the area of the station's type, which the handler generator hands out, and
// not to the factory itself.
bool LockSignShown(FixtureLot& lot, RequestType type) {
    clientsystem::handlerParent* lotArea = lot.run->HandlerGenerator()->GetHandlerParent(type);
    return lotArea->m_lockedState->IsActiveSelf();
}

// Three stations with slots but nothing stored, so all begin locked. Only the first in the plan
// shows its lock, which leads the player to it before the others.
TEST(HandlerFactoryTest, OnlyTheFirstStationShowsItsLockUntilItIsUnlocked) {
    FixtureLotPlan plan{.stations = {Station(RequestType::Washing, 2, 0),
                                     Station(RequestType::TireFix, 2, 0),
                                     Station(RequestType::EngineFix, 2, 0)}};
    FixtureLot lot(plan);
    HandlerFactory* first = lot.run->GetFirstFactory();
    ASSERT_EQ(first, lot.Station(RequestType::Washing));
    EXPECT_TRUE(first->IsLocked());
    EXPECT_TRUE(LockSignShown(lot, RequestType::Washing));
    EXPECT_FALSE(LockSignShown(lot, RequestType::TireFix));
    EXPECT_FALSE(LockSignShown(lot, RequestType::EngineFix));

    EXPECT_TRUE(first->Unlock());
    EXPECT_FALSE(first->IsLocked());
    EXPECT_FALSE(LockSignShown(lot, RequestType::Washing));
    clientsystem::handlerParent* washing =
        lot.run->HandlerGenerator()->GetHandlerParent(RequestType::Washing);
    EXPECT_TRUE(washing->m_lotIcon->IsActiveSelf());
    EXPECT_TRUE(washing->m_lotHeader->IsActiveSelf());
    // Unlocking the first station shows the lock signs of every other locked station.
    EXPECT_TRUE(LockSignShown(lot, RequestType::TireFix));
    EXPECT_TRUE(LockSignShown(lot, RequestType::EngineFix));
    // The new slot starts in its gift box: busy until tapped.
    Handler* slot = lot.Slot(RequestType::Washing, 0);
    EXPECT_TRUE(slot->IsBusy());
    // The cast brings both sides to the same base pointer type, so the check compares the identity
    // of the state object.
    EXPECT_EQ(slot->GetStateMachine().CurrentState(),
              static_cast<clientsystem::IState*>(slot->GetBoxState()));
    // The slot written to the record, and a worker made for it (no receivers work here).
    EXPECT_EQ(lot.prefs.HandlerCount(RequestType::Washing), 1);
    EXPECT_EQ(lot.Manager().GetWorkerFactory().GetManufacturerCount(RequestType::Washing), 1);
}

// Unlock's return value does not tell whether a slot was opened: with no slot to open it returns
// true while the station stays locked and keeps its sign.
TEST(HandlerFactoryTest, UnlockWithoutASlotLeftDoesNothing) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 0, 0)}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    EXPECT_TRUE(station->Unlock());
    EXPECT_TRUE(station->IsLocked());
    EXPECT_TRUE(LockSignShown(lot, RequestType::Washing));
}

// A refused upgrade must leave index, cash, record and events untouched. An accepted one changes
// all of them, and the two halves are checked in the same order.
TEST(HandlerFactoryTest, UpgradeNeedsTheCashAndThenPaysRaisesWritesAndSyncs) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 2, 2)}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    clientsystem::IStationLevels* data = station->GetRuntimeUpgradableData();
    ASSERT_NE(data, nullptr);
    EventCounter upgrades(EventId::StationUpgrade);
    // Drops what was written while the lot was built, so the list compared later holds only the
    // writes of the upgrade.
    lot.prefs.writes.clear();

    lot.wallet.cash = foundation::IdleNumber(4.0);  // the first upgrade costs 5
    EXPECT_FALSE(station->IsAffordable());
    EXPECT_FALSE(station->Upgrade());
    EXPECT_EQ(data->InGameCurrentIndex(), 0);
    EXPECT_EQ(lot.wallet.cash, foundation::IdleNumber(4.0));
    EXPECT_TRUE(lot.prefs.writes.empty());
    EXPECT_EQ(upgrades.count, 0);

    lot.wallet.cash = foundation::IdleNumber(12.0);
    EXPECT_TRUE(station->Upgrade());
    EXPECT_EQ(data->InGameCurrentIndex(), 1);
    // 12 less the cost of 5 leaves 7.
    EXPECT_EQ(lot.wallet.cash, foundation::IdleNumber(7.0));
    // One record write per yield kind of the new level.
    const std::vector<std::string> writes = {"level Washing DecreaseCooldown 1",
                                             "level Washing IncreasePrize 1"};
    EXPECT_EQ(lot.prefs.writes, writes);
    // Slots that are already open take the new values at once: the price is now 20, and the
    // duration stays 2 because all levels share it.
    for (Handler* slot : station->GetAllHandler()) {
        EXPECT_EQ(slot->ProductPrice, foundation::IdleNumber(20.0));
        EXPECT_FLOAT_EQ(slot->Duration, 2.0f);
    }
    EXPECT_EQ(upgrades.count, 1);
    ASSERT_EQ(lot.context.EventCount("StationUpgrade"), 1);
    // The reported level is the index after the upgrade, 1, not the one it started from.
    EXPECT_EQ(lot.context.events.back().second,
              (platform::Json{{"type", "Washing"}, {"level", 1}}));
    EXPECT_EQ(lot.context.EventCount("GeneratorMaxLevel"), 0);

    // The second upgrade costs 10 and reaches index 2, the last of three levels. With a single
    // station in the lot, completing it also completes the stations and the run, while
    // AllCompleted stays unposted.
    lot.wallet.cash = foundation::IdleNumber(100.0);
    EXPECT_TRUE(station->Upgrade());
    EXPECT_TRUE(station->IsMaxLevel());
    EXPECT_EQ(lot.context.EventCount("GeneratorMaxLevel"), 1);
    EXPECT_EQ(lot.context.EventCount("StationsCompleted"), 1);
    EXPECT_EQ(lot.context.EventCount("AllCompleted"), 0);
    EXPECT_TRUE(lot.run->IsRunCompleted());
}

// The signal is held back after the upgrade until a task can be paid for, and is then sent once.
// Each balance change is an occasion to look again.
TEST(HandlerFactoryTest, Arrived3WaitsForTheFirstAffordableTaskOnce) {
    FixtureStation washing = Station(RequestType::Washing, 2, 1, 5);
    // Starting at index 1 makes the next upgrade the one that asks for this signal.
    washing.storedLevel = 1;
    FixtureLotPlan plan{.stations = {washing}};
    plan.firstLevel = true;
    FixtureLot lot(plan);
    HandlerFactory* station = lot.Station(RequestType::Washing);
    EventCounter arrived(EventId::Arrived3);
    lot.wallet.cash = foundation::IdleNumber(1000.0);

    ASSERT_TRUE(station->Upgrade());  // index 1 -> 2
    EXPECT_EQ(arrived.count, 0);
    EXPECT_EQ(lot.context.taskTutorialTriggered, -1);
    lot.wallet.AddResource(foundation::IdleNumber(1.0), CurrencyType::Cash, SourceType::Default);
    EXPECT_EQ(arrived.count, 0);  // still not affordable
    // Setting the flag does not send anything by itself; the signal goes out with the next
    // AddResource.
    lot.context.firstTaskAffordable = true;
    lot.wallet.AddResource(foundation::IdleNumber(1.0), CurrencyType::Cash, SourceType::Default);
    EXPECT_EQ(arrived.count, 1);
    // Another balance change with the task still affordable must not repeat the signal.
    lot.wallet.AddResource(foundation::IdleNumber(1.0), CurrencyType::Cash, SourceType::Default);
    EXPECT_EQ(arrived.count, 1);
    ASSERT_TRUE(station->Upgrade());  // index 2 -> 3: no signal
    EXPECT_EQ(arrived.count, 1);
}

// The index held before the upgrade picks the signal: 1 gives Arrived3, 13 gives Arrived15 and 16
// gives Arrived22, on the first level only. The numbers in the event names are not these indices.
TEST(HandlerFactoryTest, TutorialSignalsByTheIndexBeforeTheUpgrade) {
    struct Case {
        int index;
        bool firstLevel;
        bool affordable;
        int arrived3, arrived15, arrived22;
    };
    // The rows for 13 and 16 have no affordable task and still signal, so affordability matters to
    // Arrived3 alone. Index 2 is the neighbour that must stay silent.
    const std::vector<Case> cases = {
        {1, true, true, 1, 0, 0},  {13, true, false, 0, 1, 0}, {16, true, false, 0, 0, 1},
        {1, false, true, 0, 0, 0}, {13, false, true, 0, 0, 0}, {2, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + (c.firstLevel ? " first" : ""));
        // Twenty levels leave room to upgrade from index 16, the highest in the table.
        FixtureStation washing = Station(RequestType::Washing, 1, 1, 20);
        washing.storedLevel = c.index;
        FixtureLotPlan plan{.stations = {washing}};
        plan.firstLevel = c.firstLevel;
        FixtureLot lot(plan);
        lot.context.firstTaskAffordable = c.affordable;
        EventCounter a3(EventId::Arrived3);
        EventCounter a15(EventId::Arrived15);
        EventCounter a22(EventId::Arrived22);
        // Far more than needed: the dearest upgrade here, from index 16, costs 5 x 17 = 85.
        lot.wallet.cash = foundation::IdleNumber(1e6);
        ASSERT_TRUE(lot.Station(RequestType::Washing)->Upgrade());
        EXPECT_EQ(a3.count, c.arrived3);
        EXPECT_EQ(a15.count, c.arrived15);
        EXPECT_EQ(a22.count, c.arrived22);
    }
}

// A bonus is stored under the level index that grants it, so three upgrades from index 0 give, in
// turn, a slot, two workers and the profit signal.
TEST(HandlerFactoryTest, LevelBonusesAddSlotsWorkersAndProfitSignals) {
    FixtureStation washing = Station(RequestType::Washing, 3, 1, 4);
    washing.storedWorkers = 1;
    washing.bonuses[1] = {{UpgradeType::IncreaseHandler, 1.0f}};
    washing.bonuses[2] = {{UpgradeType::IncreaseWorker, 2.0f}};
    washing.bonuses[3] = {{UpgradeType::MultiplyYield, 1.0f}};
    FixtureLot lot(FixtureLotPlan{.stations = {washing}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    clientsystem::WorkerFactory& workers = lot.Manager().GetWorkerFactory();
    EventCounter profit(EventId::BonusProfitUnlocked);
    lot.wallet.cash = foundation::IdleNumber(1e6);

    // One of three slots is open at the start, which leaves room for the bonus to open another.
    ASSERT_EQ(station->GetCount(), 1);
    ASSERT_TRUE(station->Upgrade());
    EXPECT_EQ(station->GetCount(), 2);
    EXPECT_TRUE(lot.Slot(RequestType::Washing, 1)->IsBusy());  // boxed

    ASSERT_EQ(workers.GetManufacturerCount(RequestType::Washing), 1);
    ASSERT_TRUE(station->Upgrade());
    // Workers of a station's own bonus serve that station.
    EXPECT_EQ(workers.GetManufacturerCount(RequestType::Washing), 3);
    EXPECT_EQ(workers.GetManufacturerCount(RequestType::All), 0);

    ASSERT_TRUE(station->Upgrade());
    EXPECT_EQ(profit.count, 1);
}

// Progress runs from one milestone to the next and not over the whole table, while the units count
// the milestones reached out of the total.
TEST(HandlerFactoryTest, MilestoneProgress) {
    platform::HeadlessDriver driver;
    // Declared before the station, so it outlives the runtime data that is built with it and
    // handed to the station.
    clientsystem::DefaultGameContext context;
    gameplay::UpgradableData data;
    data.requestType = RequestType::Washing;
    for (int i = 0; i < 12; ++i) {
        gameplay::UpgradeLevelData level;
        level.level = i;
        level.yields = {{UpgradeType::DecreaseCooldown, 1.0f}, {UpgradeType::IncreasePrize, 1.0f}};
        // i counts from zero, so 4 and 9 are the fifth and tenth levels.
        if (i == 4 || i == 9) {  // milestones at levels 5 and 10
            level.eventUpgradeDataList =
                std::vector<gameplay::EventUpgradeData>{{UpgradeType::IncreaseHandler, 1.0f}};
        }
        data.upgradeLevelDataList.push_back(level);
    }
    HandlerFactory station(driver.GetScene(), nullptr, nullptr, RequestType::Washing,
                           ClientType::All);
    station.SetRuntimeUpgradableData(
        std::make_unique<gameplay::RuntimeUpgradableData>(data, context));
    // Only borrowed: the station owns the data after the call above, and this reference is used to
    // move the level from case to case.
    clientsystem::IStationLevels& runtime = *station.GetRuntimeUpgradableData();
    struct Case {
        int level;
        float progress;
        glm::ivec2 units;
    };
    // Level 3 is 3 / 5 = 0.6 of the way to the first milestone, and level 7 is (7 - 5) / (10 - 5)
    // = 0.4 of the way to the second. Reaching level 5 starts again at 0 with one unit counted.
    // From the last milestone on, progress stays at 1.
    const std::vector<Case> cases = {
        {1, 0.2f, {0, 2}},  {3, 0.6f, {0, 2}},  {5, 0.0f, {1, 2}},  {7, 0.4f, {1, 2}},
        {10, 1.0f, {2, 2}}, {11, 1.0f, {2, 2}}, {12, 1.0f, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        runtime.SetInGameCurrentIndex(c.level - 1);
        EXPECT_FLOAT_EQ(station.GetProgress(), c.progress);
        EXPECT_EQ(station.GetUnitProgress(), c.units);
    }
    // Relies on the last case having left the station at level 12, the end of the table.
    EXPECT_TRUE(station.IsMaxLevel());
}

TEST(HandlerFactoryTest, NearestSlotComparesTargetsWithTheBestSlotsOwnPosition) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 2, 2)}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    Handler* a = lot.Slot(RequestType::Washing, 0);  // at x = -4
    Handler* b = lot.Slot(RequestType::Washing, 1);  // at x = 0
    // Client and targets share this z, so the distances below differ along x alone.
    const float z = a->GetGameObject().GetPosition().z;
    const glm::vec3 client(-2.0f, 0.0f, z);
    // The client at x = -2 is 2 away from both slots. The comparison is strict, so a tie keeps the
    // earlier slot.
    EXPECT_EQ(station->GetAppropriateHandler(client), a);  // equally near: the first stays
    // The second wins when its target is strictly nearer than the first slot object itself,
    // even though the first slot's own target point is nearer still.
    a->m_vehicleTargetPoint->SetPosition(client);
    // The second slot's target is 1 away from the client, and the first slot object is 2 away, so
    // the second wins although the first slot's target is at distance 0.
    b->m_vehicleTargetPoint->SetPosition(glm::vec3(-1.0f, 0.0f, z));
    EXPECT_EQ(station->GetAppropriateHandler(client), b);
    b->SetIsBusy(true);
    EXPECT_EQ(station->GetAppropriateHandler(client), a);
    a->SetIsBusy(true);
    // With no free slot the answer is null, which callers have to expect.
    EXPECT_EQ(station->GetAppropriateHandler(client), nullptr);
}

// The record holds two slots while the lot has one, so the same slot is listed twice and GetCount
// returns 2, counting entries and not objects. The busy flag sits on the slot, so setting it once
// takes out both entries.
TEST(HandlerFactoryTest, SlotListedTwiceIsOfferedPerEntryAndBusyForAll) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 1, 2)}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    ASSERT_EQ(station->GetCount(), 2);
    Handler* slot = lot.Slot(RequestType::Washing, 0);
    EXPECT_EQ(station->GetAllHandler(), (std::vector<Handler*>{slot, slot}));
    EXPECT_EQ(station->GetAppropriateHandler(glm::vec3(0.0f)), slot);
    slot->SetIsBusy(true);
    EXPECT_EQ(station->GetAppropriateHandler(glm::vec3(0.0f)), nullptr);
}

// Listeners are called whenever a slot is set free, even if it was free already; setting it busy
// calls nobody. A listener must therefore not take the call as proof that the slot was occupied
// before.
TEST(HandlerFactoryTest, FreeingASlotAlwaysRaisesOnFree) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 1, 1)}});
    Handler* slot = lot.Slot(RequestType::Washing, 0);
    platform::Object owner;
    int freed = 0;
    slot->OnFree().Add(&owner, [&](Handler* h) {
        EXPECT_EQ(h, slot);
        ++freed;
    });
    ASSERT_FALSE(slot->IsBusy());
    slot->SetIsBusy(false);
    EXPECT_EQ(freed, 1);
    slot->SetIsBusy(true);
    EXPECT_EQ(freed, 1);
    slot->SetIsBusy(false);
    EXPECT_EQ(freed, 2);
}

// The multiplier replaces the earlier one of its kind and does not stack: the base price of 10
// becomes 20 after both calls, not 40.
TEST(HandlerFactoryTest, PermanentMultiplierAppliesToSlotsAndReplacesEarlierOnes) {
    FixtureLot lot(FixtureLotPlan{.stations = {Station(RequestType::Washing, 1, 1)}});
    HandlerFactory* station = lot.Station(RequestType::Washing);
    station->MultiplyUpgradeData(UpgradeType::IncreasePrize, 2.0f);
    station->MultiplyUpgradeData(UpgradeType::IncreasePrize, 2.0f);
    EXPECT_EQ(lot.Slot(RequestType::Washing, 0)->ProductPrice, foundation::IdleNumber(20.0));
}

// Washing is open and TireFix is still locked, so the same balance change should light a different
// marker on each: the upgrade marker on the open station and the lock marker on the other.
TEST(HandlerParentTest, MarkersFollowAffordabilityAndTheFirstStationGate) {
    FixtureLotPlan plan{
        .stations = {Station(RequestType::Washing, 2, 1), Station(RequestType::TireFix, 2, 0)}};
    FixtureLot lot(plan);
    clientsystem::IHandlerGenerator* slots = lot.run->HandlerGenerator();
    clientsystem::handlerParent* washing = slots->GetHandlerParent(RequestType::Washing);
    clientsystem::handlerParent* tire = slots->GetHandlerParent(RequestType::TireFix);
    // Lets checks left over from building the lot run out, so the markers seen later come from the
    // added cash.
    lot.RunFrames(3);
    EXPECT_FALSE(washing->m_upgradeNotification->IsActiveSelf());
    EXPECT_FALSE(tire->m_lockNotification->IsActiveSelf());
    // A balance change asks for a check, run one frame later.
    lot.wallet.AddResource(foundation::IdleNumber(100.0), CurrencyType::Cash, SourceType::Default);
    // Still off straight after the payment, which shows that the check is deferred and not run
    // inside AddResource.
    EXPECT_FALSE(washing->m_upgradeNotification->IsActiveSelf());
    lot.RunFrames(2);
    EXPECT_TRUE(washing->m_upgradeNotification->IsActiveSelf());
    EXPECT_TRUE(tire->m_lockNotification->IsActiveSelf());
    // A locked station must not advertise an upgrade, even when the cash would cover one.
    EXPECT_FALSE(tire->m_upgradeNotification->IsActiveSelf());
}

}  // namespace
}  // namespace carlot::test

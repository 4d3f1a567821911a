#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/request.h"
#include "clientsystem/request_service_manager.h"
#include "clientsystem/worker.h"
#include "clientsystem/worker_factory.h"
#include "e2e/whole_game.h"
#include "economy/currency_manager.h"
#include "foundation/event_system_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/vehicle.h"
#include "platform/analytics.h"
#include "platform/json.h"
#include "platform/preference_store.h"
#include "support/watched_store.h"

namespace carlot::test {
namespace {

gameplay::GameplayManager& Gameplay() {
    return *gameplay::GameplayManager::Instance();
}

foundation::IdleNumber Cash() {
    return economy::CurrencyManager::Instance()->GetAmount(CurrencyType::Cash);
}

int LevelStartedPosts() {
    static int posts = 0;
    static bool listening = false;
    if (!listening) {
        listening = true;
        foundation::EventSystemManager::ListenEvent(
            foundation::EventId::LevelStarted, platform::ListenerKey{&posts, 1},
            [](const foundation::EventArguments&) { ++posts; });
    }
    return posts;
}

/* What one flush held of the hand-over's three values. */
struct Flushed {
    std::string runId;
    int level = 0;
    std::string cash;
};

TEST(WholeGameTest, FreshGreedyInstallCompletesTheFirstRunAndPlaysTheNext) {
    WatchedStore store;
    std::vector<Flushed> flushes;
    store.onSave = [&flushes](const platform::IPreferenceStore& flushed) {
        flushes.push_back({flushed.GetString("run_id_key", "r0"), flushed.GetInt("level", 0),
                           flushed.GetString("resource_amount_Cash", "")});
    };
    WholeGame game(1, &store);
    ASSERT_EQ(Gameplay().GetRunId(), "r0");
    ASSERT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 0);
    const int postsBefore = LevelStartedPosts();

    // A run is meant to last 15 to 40 minutes of play.
    ASSERT_TRUE(game.PlayUntil(40 * 60.0, [&] { return game.player.Stats().runSwitches == 1; }))
        << "r0 not completed in 40 minutes";
    EXPECT_GE(game.Seconds(), 15 * 60.0);
    game.FinishSwitch();

    EXPECT_EQ(Gameplay().GetRunId(), "r1");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 1);
    EXPECT_EQ(Cash(), foundation::IdleNumber(6.0));
    EXPECT_EQ(LevelStartedPosts(), postsBefore + 1);
    const auto& reports = game.headless.analytics->LevelReports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().kind, platform::LevelReportKind::Completed);
    // The hand-over reached the store as one unit: no flush holds the new level index with the
    // old run id, and the first flush of r1 already holds its start cash. A kill between two
    // flushes of a split hand-over made the resumed game replay r0 and count the level twice.
    bool onNextRun = false;
    for (const Flushed& flush : flushes) {
        EXPECT_EQ(flush.runId, flush.level == 0 ? "r0" : "r1") << "level " << flush.level;
        if (flush.runId == "r1" && !onNextRun) {
            onNextRun = true;
            EXPECT_EQ(platform::Json::parse(flush.cash).get<foundation::IdleNumber>(),
                      foundation::IdleNumber(6.0));
        }
    }
    EXPECT_TRUE(onNextRun);

    // The next lot plays: its first station opens and serves clients.
    const int upgradesBefore = game.player.Stats().upgrades;
    game.PlayUntil(4 * 60.0);
    gameplay::Run* run = Gameplay().CurrentRunInstance();
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->GetFirstFactory()->IsLocked());
    EXPECT_GT(game.player.Stats().upgrades, upgradesBefore);
    EXPECT_EQ(game.invariants.Failures(), 0) << game.invariants.FirstFailure();
    EXPECT_EQ(game.invariants.StuckVehicleEvents(), 0);
}

// The long soak of the suite: every run in turn, then back to the first with its old record.
TEST(WholeGameTest, WrapAroundReturnsToTheFirstRunWithItsRecordAndStaysHealthy) {
    WholeGame game(2);
    size_t objectsOnFirstVisit = 0;
    ASSERT_TRUE(game.PlayUntil(180 * 60.0, [&] {
        if (game.player.Stats().runSwitches == 0 && game.Seconds() > 10 * 60.0 &&
            objectsOnFirstVisit == 0) {
            objectsOnFirstVisit = game.Scene().ObjectCount();
        }
        return game.player.Stats().runSwitches == 4;
    })) << "four runs not completed in three hours";
    game.FinishSwitch();

    EXPECT_EQ(Gameplay().GetRunId(), "r0");
    EXPECT_EQ(gameplay::MeroGameManager::GetLevelIndex(), 4);
    // Back on r0 its record still holds every station at its last level.
    gameplay::Run* run = Gameplay().CurrentRunInstance();
    ASSERT_NE(run, nullptr);
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        EXPECT_TRUE(station->IsMaxLevel()) << EnumName(station->GetCorrespondedRequest());
    }
    EXPECT_TRUE(Gameplay().IsRunCompleted());

    // Object count stays flat: the same lot on its second visit holds no more than on its first.
    game.PlayUntil(60.0);
    EXPECT_LE(game.Scene().ObjectCount(), objectsOnFirstVisit + objectsOnFirstVisit / 2);
    EXPECT_EQ(game.invariants.Failures(), 0) << game.invariants.FirstFailure();
    EXPECT_EQ(game.invariants.StuckVehicleEvents(), 0);
    EXPECT_EQ(game.invariants.StuckRequestEvents(), 0);
}

// Everything the game shows and stores after a few minutes, as one text.
std::string StateText(WholeGame& game) {
    std::string text = Gameplay().GetRunId() + "|" + Cash().ToString() + "|" +
                       std::to_string(game.headless.analytics->Events().size()) + "|" +
                       std::to_string(game.player.Stats().upgrades) + "|" +
                       std::to_string(game.player.Stats().taps);
    for (parking::Vehicle* vehicle : game.Scene().FindObjectsOfType<parking::Vehicle>()) {
        const glm::vec3 p = vehicle->GetGameObject().GetPosition();
        text += "|" + std::to_string(p.x) + "," + std::to_string(p.z) + "," +
                std::to_string(static_cast<int>(vehicle->State()));
    }
    for (const std::string& key : game.headless.store->Keys()) {
        text += "|" + key + "=" + game.headless.store->GetString(key, "") +
                std::to_string(game.headless.store->GetInt(key, 0));
    }
    return text;
}

TEST(WholeGameTest, SameSeedPlaysTheSameGame) {
    std::string first;
    std::string second;
    {
        WholeGame game(11);
        game.PlayUntil(6 * 60.0);
        first = StateText(game);
    }
    {
        WholeGame game(11);
        game.PlayUntil(6 * 60.0);
        second = StateText(game);
    }
    EXPECT_GT(first.size(), 100u);
    EXPECT_EQ(first, second);
}

// The first client arrives before the first station is unlocked and, with nobody buying,
// waits for it as long as the game lasts: that is no stuck request. The play lasts past the
// point where the invariants start counting waits as stuck.
TEST(WholeGameTest, IdlePolicyOnlyCollectsAndNeverBuys) {
    WholeGame game(5, nullptr, game::Policy::Idle);
    game.PlayUntil(game::GameInvariants::kMaxRequestWaitSeconds + 60.0);
    EXPECT_EQ(game.player.Stats().upgrades, 0);
    EXPECT_EQ(game.player.Stats().unlocks, 0);
    EXPECT_TRUE(Gameplay().CurrentRunInstance()->GetFirstFactory()->IsLocked());
    EXPECT_EQ(Cash(), foundation::IdleNumber(6.0));
    EXPECT_EQ(game.invariants.Failures(), 0) << game.invariants.FirstFailure();
    EXPECT_EQ(game.invariants.StuckRequestEvents(), 0);
}

// A client that waited for the first station far longer than the bound, as the game intends,
// is not stuck at the moment the station opens and it is taken at last.
TEST(WholeGameTest, AClientTakenAtLastAfterALongWaitIsNotStuck) {
    WholeGame game(5, nullptr, game::Policy::Idle);
    game.PlayUntil(game::GameInvariants::kMaxRequestWaitSeconds + 60.0);
    clientsystem::HandlerFactory* first = Gameplay().CurrentRunInstance()->GetFirstFactory();
    ASSERT_TRUE(first->IsLocked());
    clientsystem::RequestServiceManager* manager =
        Gameplay().CurrentRunInstance()->GetRequestServiceManager();
    ASSERT_FALSE(manager->GetRequests().empty()) << "nobody waits for the station";
    ASSERT_EQ(game.invariants.StuckRequestEvents(), 0);

    // The station opens and its gift box is tapped, as a player does.
    first->Unlock();
    for (clientsystem::Handler* slot : first->GetAllHandler()) {
        if (slot->GetStateMachine().CurrentState() == slot->GetBoxState()) {
            slot->SetActiveState();
        }
    }
    auto taken = [manager]() {
        return std::any_of(manager->GetRequests().begin(), manager->GetRequests().end(),
                           [](const auto& request) { return request->GetHandler() != nullptr; });
    };
    ASSERT_TRUE(game.PlayUntil(30.0, taken)) << "the waiting client never took the slot";
    game.PlayUntil(5.0);
    EXPECT_EQ(game.invariants.StuckRequestEvents(), 0);
    EXPECT_EQ(game.invariants.Failures(), 0) << game.invariants.FirstFailure();
}

// The checks themselves: a slot taken by a second open request and a worker that never gets
// free again are each reported, once, as soon as they happen (the slot) or after the bound (the
// worker); a healthy game played alongside reports nothing.
TEST(GameInvariantsTest, ASlotHeldTwiceAndAWorkerNeverFreeAreReportedOnce) {
    WholeGame game(1);
    std::vector<clientsystem::IRequest*> placed;
    auto twoPlaced = [&placed]() {
        placed.clear();
        clientsystem::RequestServiceManager* manager =
            Gameplay().CurrentRunInstance()->GetRequestServiceManager();
        for (const auto& request : manager->GetRequests()) {
            if (request->GetHandler() != nullptr) {
                placed.push_back(request.get());
            }
        }
        return placed.size() >= 2;
    };
    ASSERT_TRUE(game.PlayUntil(600.0, twoPlaced)) << "never two requests at slots";
    ASSERT_EQ(game.invariants.Failures(), 0) << game.invariants.FirstFailure();

    clientsystem::Handler* own = placed[1]->GetHandler();
    ASSERT_NE(own, placed[0]->GetHandler());
    placed[1]->SetHandler(placed[0]->GetHandler());
    game.invariants.Check(game.Scene());
    game.invariants.Check(game.Scene());
    placed[1]->SetHandler(own);
    EXPECT_EQ(game.invariants.Failures(), 1) << "one report per episode";
    EXPECT_NE(game.invariants.FirstFailure().find("two open requests hold one"), std::string::npos)
        << game.invariants.FirstFailure();

    // A free worker marked busy is never handed work again, so it never becomes free.
    clientsystem::IWorker* idle = nullptr;
    for (clientsystem::IWorker* worker :
         Gameplay().CurrentRunInstance()->GetRequestServiceManager()->GetWorkerFactory().GetAll()) {
        if (!worker->IsBusy()) {
            idle = worker;
        }
    }
    ASSERT_NE(idle, nullptr) << "no free worker";
    idle->SetIsBusy(true);
    game.PlayUntil(game::GameInvariants::kMaxWorkerBusySeconds - 5.0);
    EXPECT_EQ(game.invariants.StuckWorkerEvents(), 0) << "reported before the bound";
    game.PlayUntil(20.0);
    EXPECT_EQ(game.invariants.StuckWorkerEvents(), 1);
    EXPECT_EQ(game.invariants.Failures(), 2);
}

}  // namespace
}  // namespace carlot::test

/*
 * Plays the game by itself: each look taps what can be tapped and, under the greedy policy, also
 * claims a booster, buys the cheapest affordable things and moves on to the next run.
 * `CheapestAffordable` only picks a candidate and `BuyCheapest` carries it out, so
 * `CanBuyAnything` can ask the same question without spending. What gets done is counted in
 * `_stats`.
 */
#include "game/autoplayer.h"

#include "clientsystem/handler_factory.h"
#include "economy/ad_utility.h"
#include "economy/currency_manager.h"
#include "economy/profit_manager.h"
#include "economy/tip_coin.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "parking/click_listener.h"
#include "platform/scene.h"
#include "tasks/task_manager.h"
#include "ui/run_hand_over.h"

namespace carlot::game {

void Autoplayer::Act(platform::Scene& scene) {
    Collect(scene);
    if (_policy != Policy::Greedy) {
        return;
    }
    ClaimBooster();
    // A few purchases per look: a player with a full wallet taps quickly.
    for (int i = 0; i < 8 && BuyCheapest(); ++i) {
    }
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    if (gameplay != nullptr && ui::CanTravelToNextRun()) {
        // Taken before the hand-over so that the note names the run being left.
        const std::string from = gameplay->GetRunId();
        if (ui::HandOverCompletedRun(scene)) {
            ++_stats.runSwitches;
            _switchNote = from;
        }
    }
}

std::string Autoplayer::TakeRunSwitchNote() {
    // The swap empties the kept note, so a switch is reported once; two switches between calls
    // leave only the later one.
    std::string note;
    note.swap(_switchNote);
    return note;
}

void Autoplayer::Collect(platform::Scene& scene) {
    for (economy::TipCoin* coin : scene.FindObjectsOfType<economy::TipCoin>(false)) {
        if (!coin->IsCollected()) {
            coin->OnPointerDown();
            ++_stats.taps;
        }
    }
    // Gift boxes and investors are tapped through their tap areas.
    for (parking::ClickListener* listener :
         scene.FindObjectsOfType<parking::ClickListener>(false)) {
        if (listener->IsActive()) {
            // The press may destroy the listener; the handle then reads empty and the release is
            // skipped instead of using a dangling pointer.
            platform::Handle<parking::ClickListener> handle(listener);
            listener->OnPointerDown();
            if (handle) {
                handle->OnPointerUp();
            }
            ++_stats.taps;
        }
    }
}

void Autoplayer::ClaimBooster() {
    economy::ProfitManager* profit = economy::ProfitManager::Instance();
    economy::AdUtility* ads = economy::AdUtility::TryInstance();
    if (profit == nullptr || ads == nullptr || !profit->IsReady()) {
        return;
    }
    ads->DisplayRewarded(platform::RewardedPlacement::Booster, {}, {}, [this] {
        // Looked up again because the callback may run after the earlier pointer has gone; a claim
        // counts only once the reward is added.
        if (economy::ProfitManager* p = economy::ProfitManager::Instance()) {
            p->AddProfitReward();
            ++_stats.boostersClaimed;
        }
    });
}

bool Autoplayer::CanBuyAnything() const {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    return gameplay != nullptr && (CheapestAffordable().has_value() || ui::CanTravelToNextRun());
}

std::optional<Autoplayer::Purchase> Autoplayer::CheapestAffordable() const {
    auto* gameplay = gameplay::GameplayManager::TryInstance();
    auto* currency = economy::CurrencyManager::TryInstance();
    if (gameplay == nullptr || currency == nullptr || gameplay->IsSwitching()) {
        return std::nullopt;
    }
    gameplay::Run* run = gameplay->CurrentRunInstance();
    if (run == nullptr) {
        return std::nullopt;
    }
    std::optional<Purchase> best;
    auto consider = [&](const foundation::IdleNumber& cost, std::function<bool()> buy,
                        int AutoplayerStats::*counter) {
        if (!currency->IsEnough(cost, CurrencyType::Cash)) {
            return;
        }
        // The strict comparison keeps the earlier of two equal costs: with 30 cash and costs 50,
        // 20 and 20, the 50 is dropped and the first 20 wins. Stations are considered before
        // tasks.
        if (!best || cost < best->cost) {
            best = Purchase{cost, std::move(buy), counter};
        }
    };
    for (clientsystem::HandlerFactory* station : run->GetHandlerFactories()) {
        if (station->IsLocked()) {
            if (station->IsUnLockable()) {
                consider(
                    station->GetUnlockCost(), [station] { return station->Unlock(); },
                    &AutoplayerStats::unlocks);
            }
        } else if (!station->IsMaxLevel() && station->IsAffordable()) {
            if (clientsystem::IStationLevels* data = station->GetRuntimeUpgradableData()) {
                consider(
                    data->GetCurrentCost(), [station] { return station->Upgrade(); },
                    &AutoplayerStats::upgrades);
            }
        }
    }
    if (tasks::TaskManager* taskManager = gameplay->TaskManager()) {
        for (const tasks::TaskData& task : taskManager->GetTasks()) {
            // Costs are compared with each other and with the cash balance, so tasks in another
            // currency stay out.
            if (task.CurrencyType == CurrencyType::Cash &&
                taskManager->GetTaskState(task) == TaskState::Achieved) {
                // Copied because the action runs after this function returns, when the loop's
                // `task` reference is gone.
                const std::string id = task.TaskId;
                consider(
                    task.Cost,
                    [taskManager, id] { return taskManager->OnClickWhileTaskAchieved(id); },
                    &AutoplayerStats::tasksCompleted);
            }
        }
    }
    return best;
}

bool Autoplayer::BuyCheapest() {
    // Chosen afresh for every purchase, since the last one changed the cash. A refused purchase
    // returns false uncounted, which also ends the loop in `Act`.
    std::optional<Purchase> best = CheapestAffordable();
    if (!best || !best->buy()) {
        return false;
    }
    ++(_stats.*(best->counter));
    return true;
}

}  // namespace carlot::game

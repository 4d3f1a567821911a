#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/idle_number.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::game {

/* How the autoplayer plays: `Idle` only collects what lies on the lot (tip coins, gift boxes,
   investors); `Greedy` also buys the cheapest affordable unlock, upgrade or task, claims the
   profit booster through a rewarded advert and travels on when a run is complete. */
enum class Policy { Idle, Greedy };

/* What the autoplayer did so far. */
struct AutoplayerStats {
    int unlocks = 0;
    int upgrades = 0;
    int tasksCompleted = 0;
    int taps = 0;  // tip coins, gift boxes and investors
    int boostersClaimed = 0;
    int runSwitches = 0;
};

/* Plays the game through its public operations, as a player's taps would: it taps what lies
   on the lot, buys, claims and travels to the next lot. */
class Autoplayer {
public:
    explicit Autoplayer(Policy policy) : _policy(policy) {}

    /* One look at the game and the actions that follow. */
    void Act(platform::Scene& scene);
    const AutoplayerStats& Stats() const { return _stats; }
    /* Whether the cash covers anything the greedy policy buys: an unlock, an upgrade, a task
       or the trip to the next lot. Reads the game only. */
    bool CanBuyAnything() const;
    /* Text of the last run switch ("r0 -> r1"), cleared when read. */
    std::string TakeRunSwitchNote();

private:
    /* One thing the cash covers, with the counter its purchase adds to. */
    struct Purchase {
        foundation::IdleNumber cost;
        std::function<bool()> buy;
        int AutoplayerStats::*counter;
    };

    void Collect(platform::Scene& scene);
    /* The cheapest affordable unlock, upgrade or task of the current run. */
    std::optional<Purchase> CheapestAffordable() const;
    bool BuyCheapest();
    void ClaimBooster();

    Policy _policy;
    AutoplayerStats _stats;
    std::string _switchNote;
};

}  // namespace carlot::game

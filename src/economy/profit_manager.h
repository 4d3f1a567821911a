#pragma once

#include <cstdint>

#include "foundation/idle_number.h"
#include "foundation/singletons.h"

namespace carlot::platform {
class IDeviceClock;
class Scene;
}  // namespace carlot::platform

namespace carlot::economy {

/* The profit booster: each rewarded advert adds booster time during which service income and
   tips are doubled. The end of the booster is stored as a moment of the device's local clock
   (whole seconds since 2000-01-01 00:00), so it runs on while the game is closed and follows
   the clock when the player changes it. The booster also sets the size of tips and investor
   offers. */
class ProfitManager : public foundation::Singleton<ProfitManager> {
public:
    /* The booster of the running scene's game, or of `scene`'s. */
    ProfitManager() = default;
    explicit ProfitManager(platform::Scene& scene) : _scene(&scene) {}

    /* Store key of the booster's end. */
    static constexpr const char* PROFIT_REWARD_TIME_KEY = "ProfitRewardTime";

    /* Booster seconds bought by one rewarded advert. */
    const float ProfitRewardedSeconds = 300.0f;
    /* Income multiplier while the booster runs. */
    const float RewardedMultiplier = 2.0f;
    /* Rewards that make a full booster bar. */
    const int MaxRewardCount = 10;

    /* 2 while the booster runs, else 1. */
    float GetActiveMultiplier() const;
    /* Adds 300 s (330 s while the booster already runs) and posts `ProfitBoosterActivated`. */
    void AddProfitReward();
    /* The remaining booster time as a fraction of a full bar (3000 s); may exceed 1. */
    float GetPercentage() const;
    /* Whether one more reward may be bought: at most 2700 s remain. */
    bool IsReady() const;
    /* Seconds left (0 when off); a result of 0 posts `ProfitBoosterDeactivated`, every time. */
    int GetTimeLeft() const;
    bool IsBoosterActive() const;
    /* The current run's tip profit times the active multiplier. */
    foundation::IdleNumber GetCurrentTipAmount() const;
    /* Twenty times the current tip. */
    foundation::IdleNumber GetCurrentInvestment() const;

    /* Whole seconds since 2000-01-01 00:00 on the device clock of the running scene (or of
       `scene`). Without a clock service the time stands still at 2000-01-01 00:00 (logged once
       per scene). */
    static int64_t Now();
    static int64_t Now(platform::Scene* scene);

private:
    /* The booster's own scene, else the running one. */
    platform::Scene* Scene() const;

    /* The stored end, or now when that has passed. */
    int64_t End(int64_t now) const;

    platform::Scene* _scene = nullptr;
};

}  // namespace carlot::economy

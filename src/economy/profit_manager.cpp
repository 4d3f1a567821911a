/*
 * Derives the booster's state from one stored end time and the device clock, so nothing has to
 * count down while it runs. AddProfitReward moves that end; the multiplier, the percentage and the
 * time left compare it with the current second. Tip and investment amounts build on the
 * multiplier, so both double with the booster.
 */
#include "economy/profit_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "economy/current_run_info.h"
#include "foundation/event_system_manager.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/device_clock.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::economy {

using foundation::IdleNumber;
using foundation::MeroPrefAdapter;

namespace {
/* Whether a scene already said it has no device clock. */
struct ClockMissingReported {
    bool reported = false;
};
}  // namespace

int64_t ProfitManager::Now() {
    return Now(platform::Scene::Running());
}

platform::Scene* ProfitManager::Scene() const {
    return _scene != nullptr ? _scene : platform::Scene::Running();
}

int64_t ProfitManager::Now(platform::Scene* scene) {
    const platform::IDeviceClock* clock =
        scene != nullptr ? scene->GetService<platform::IDeviceClock>() : nullptr;
    if (clock == nullptr) {
        bool* reported =
            scene != nullptr ? &scene->Services().Ensure<ClockMissingReported>().reported : nullptr;
        // The flag lives in the scene's services, so without a scene there is nowhere to remember
        // the report and each call logs.
        if (reported == nullptr || !*reported) {
            if (reported != nullptr) {
                *reported = true;
            }
            platform::Log::Error(
                "There is no device clock; the profit booster counts from 2000-01-01 00:00.");
        }
        return 0;
    }
    return static_cast<int64_t>(std::trunc(platform::SecondsSince2000(clock->Now())));
}

int64_t ProfitManager::End(int64_t now) const {
    platform::Scene* scene = Scene();
    const int stored = scene != nullptr
                           ? MeroPrefAdapter::Of(*scene).GetInt(PROFIT_REWARD_TIME_KEY, 0)
                           : MeroPrefAdapter::GetInt(PROFIT_REWARD_TIME_KEY, 0);
    // Taking the later of the two keeps the remaining time from going negative: a stored end of
    // 1000 read at 1200 gives 1200, hence 0 s left. A missing key reads as 0 and counts as
    // expired.
    return std::max<int64_t>(stored, now);
}

float ProfitManager::GetActiveMultiplier() const {
    const int64_t now = Now(Scene());
    // The comparison is strict, so the booster is already off in the second that equals the stored
    // end.
    return now < End(now) ? RewardedMultiplier : 1.0f;
}

void ProfitManager::AddProfitReward() {
    // Tested before the end moves, as the extra 30 s depend on the booster running now. At second
    // 1000, a stored end of 1100 becomes 1100 + 330 = 1430, while an expired one becomes 1000 +
    // 300 = 1300.
    const bool running = std::fabs(GetActiveMultiplier() - RewardedMultiplier) < 0.01f;
    const float add = running ? ProfitRewardedSeconds + 30.0f : ProfitRewardedSeconds;
    platform::Scene* scene = Scene();
    if (scene == nullptr) {
        platform::Log::Error("The profit booster was bought while no scene is running.");
        return;
    }
    const int64_t end = End(Now(scene)) + static_cast<int64_t>(add);
    // The stored end is an int: far-future clocks saturate instead of wrapping into the past.
    MeroPrefAdapter::Of(*scene).SetInt(
        PROFIT_REWARD_TIME_KEY, static_cast<int>(std::clamp<int64_t>(end, INT_MIN, INT_MAX)));
    foundation::EventSystemManager::Of(*scene).InvokeEvent(
        foundation::EventId::ProfitBoosterActivated);
}

float ProfitManager::GetPercentage() const {
    const int64_t now = Now(Scene());
    // In single precision, so exactly 2700 s left reads as 0.9f.
    return static_cast<float>(End(now) - now) /
           (ProfitRewardedSeconds * static_cast<float>(MaxRewardCount));
}

bool ProfitManager::IsReady() const {
    // The full bar is 300 * 10 = 3000 s. With 2700 s left the fraction is 0.9 and another reward
    // fits; with 2701 s it does not.
    return GetPercentage() <= 0.9f;
}

int ProfitManager::GetTimeLeft() const {
    platform::Scene* scene = Scene();
    const int64_t now = Now(scene);
    const int64_t left = std::max<int64_t>(End(now) - now, 0);
    // This getter also posts an event, so reading the time is not free of side effects once the
    // booster is off.
    if (left == 0 && scene != nullptr) {
        foundation::EventSystemManager::Of(*scene).InvokeEvent(
            foundation::EventId::ProfitBoosterDeactivated);
    }
    return static_cast<int>(std::min<int64_t>(left, INT_MAX));
}

bool ProfitManager::IsBoosterActive() const {
    return GetActiveMultiplier() > 1.0f;
}

IdleNumber ProfitManager::GetCurrentTipAmount() const {
    const platform::Scene* scene = Scene();
    const IdleNumber tipProfit =
        scene != nullptr ? CurrentRunInfo(*scene).GetTipProfit() : IdleNumber();
    return tipProfit * IdleNumber(static_cast<double>(GetActiveMultiplier()));
}

IdleNumber ProfitManager::GetCurrentInvestment() const {
    // 2.0 with exponent 1 is 20. A base tip of 50 gives 1000, or 2000 while the booster doubles
    // the tip.
    return GetCurrentTipAmount() * IdleNumber(2.0, 1);
}

}  // namespace carlot::economy

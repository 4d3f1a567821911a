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
    platform::Scene* scene = platform::Scene::Running();
    const platform::IDeviceClock* clock =
        scene != nullptr ? scene->GetService<platform::IDeviceClock>() : nullptr;
    if (clock == nullptr) {
        bool* reported =
            scene != nullptr ? &scene->Services().Ensure<ClockMissingReported>().reported : nullptr;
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
    return std::max<int64_t>(MeroPrefAdapter::GetInt(PROFIT_REWARD_TIME_KEY, 0), now);
}

float ProfitManager::GetActiveMultiplier() const {
    const int64_t now = Now();
    return now < End(now) ? RewardedMultiplier : 1.0f;
}

void ProfitManager::AddProfitReward() {
    const bool running = std::fabs(GetActiveMultiplier() - RewardedMultiplier) < 0.01f;
    const float add = running ? ProfitRewardedSeconds + 30.0f : ProfitRewardedSeconds;
    const int64_t end = End(Now()) + static_cast<int64_t>(add);
    // The stored end is an int: far-future clocks saturate instead of wrapping into the past.
    MeroPrefAdapter::SetInt(PROFIT_REWARD_TIME_KEY,
                            static_cast<int>(std::clamp<int64_t>(end, INT_MIN, INT_MAX)));
    foundation::EventSystemManager::InvokeEvent(foundation::EventId::ProfitBoosterActivated);
}

float ProfitManager::GetPercentage() const {
    const int64_t now = Now();
    // In single precision, so exactly 2700 s left reads as 0.9f.
    return static_cast<float>(End(now) - now) /
           (ProfitRewardedSeconds * static_cast<float>(MaxRewardCount));
}

bool ProfitManager::IsReady() const {
    return GetPercentage() <= 0.9f;
}

int ProfitManager::GetTimeLeft() const {
    const int64_t now = Now();
    const int64_t left = std::max<int64_t>(End(now) - now, 0);
    if (left == 0) {
        foundation::EventSystemManager::InvokeEvent(foundation::EventId::ProfitBoosterDeactivated);
    }
    return static_cast<int>(std::min<int64_t>(left, INT_MAX));
}

bool ProfitManager::IsBoosterActive() const {
    return GetActiveMultiplier() > 1.0f;
}

IdleNumber ProfitManager::GetCurrentTipAmount() const {
    const platform::Scene* scene = platform::Scene::Running();
    const IdleNumber tipProfit =
        scene != nullptr ? CurrentRunInfo(*scene).GetTipProfit() : IdleNumber();
    return tipProfit * IdleNumber(static_cast<double>(GetActiveMultiplier()));
}

IdleNumber ProfitManager::GetCurrentInvestment() const {
    return GetCurrentTipAmount() * IdleNumber(2.0, 1);
}

}  // namespace carlot::economy

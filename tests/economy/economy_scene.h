#pragma once

#include <map>
#include <memory>
#include <string>

#include "economy/current_run_info.h"
#include "economy/offer_base_so.h"
#include "foundation/idle_number.h"
#include "foundation/mero_pref_adapter.h"
#include "platform/device_clock.h"
#include "platform/resources.h"
#include "remote/remote_config.h"
#include "services/time_manager.h"
#include "support/game_scene.h"

namespace carlot::test {

/* The run as the economy sees it, set by the test. */
class FakeRunInfo final : public economy::ICurrentRunInfo {
public:
    foundation::IdleNumber tipProfit{1.5, 3};
    bool firstStationLocked = false;
    /* Past the first level. */
    int levelIndex = 1;

    foundation::IdleNumber GetTipProfit() const override { return tipProfit; }
    bool IsFirstStationLocked() const override { return firstStationLocked; }
    int GetLevelIndex() const override { return levelIndex; }
};

/* A game scene for the economy: a manual device clock, a run whose tip is 1.5K, remote
   defaults chosen by the test, a play-time counter and a player past the first level.
   Services are owned by the scene, so components can still reach them while the scene is torn
   down. */
class EconomySceneTest : public GameSceneTest {
protected:
    /* 2024-05-01 12:00:00 local time. */
    static constexpr platform::LocalDateTime kStart{2024, 5, 1, 12, 0, 0, 0};

    EconomySceneTest() {
        ResetAssets();
        resources =
            scene.Services().Own<platform::Resources>(std::make_unique<platform::Resources>());
        clock = scene.Services().Own<platform::IDeviceClock>(
            std::make_unique<platform::ManualClock>(kStart));
        runInfo = scene.Services().Own<economy::ICurrentRunInfo>(std::make_unique<FakeRunInfo>());
        remoteDefaults = {
            {"tip_chance", "15"},
            {"investor_offer_first_spawn_delay", "30"},
            {"investor_offer_spawn_interval", "60"},
            {"investor_offer_life_time", "15"},
            {"FIRST_INTERSTITIAL_SECONDS", "60"},
            {"DISPLAY_FIRST_SESSION_INTERSTITIAL", "False"},
            {"REWARDED_RESET_INTER_CD", "True"},
            {"INTERSTITIAL_MIN_UPGRADE_COUNT", "3"},
        };
        WriteRemoteDefaults();
        Add<services::TimeManager>("play time");
    }
    ~EconomySceneTest() override { ResetAssets(); }

    static void ResetAssets() {
        remote::BaseRemoteConfig::ResetInstance();
        economy::OfferBaseSo::ResetInstance();
    }

    /* Replaces the local default of a remote setting (read by components created later). */
    void SetRemoteDefault(const std::string& key, const std::string& value) {
        remoteDefaults[key] = value;
        WriteRemoteDefaults();
    }

    void WriteRemoteDefaults() {
        platform::Json list = platform::Json::array();
        for (const auto& [key, value] : remoteDefaults) {
            list.push_back({{"Key", key}, {"Value", value}, {"DevValue", ""}});
        }
        resources->Override(remote::BaseRemoteConfig::kAssetName,
                            platform::Json{{"RemoteConfigList", list}}.dump());
        remote::BaseRemoteConfig::ResetInstance();
    }

    /* A component of type T on a new object. */
    template <class T>
    T* Add(const std::string& name) {
        return scene.CreateObject(name)->AddComponent<T>();
    }

    platform::Resources* resources = nullptr;
    platform::ManualClock* clock = nullptr;
    FakeRunInfo* runInfo = nullptr;
    std::map<std::string, std::string> remoteDefaults;
};

}  // namespace carlot::test

#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/singletons.h"
#include "platform/ad_network.h"
#include "platform/analytics.h"
#include "platform/notification.h"

namespace carlot::economy {

/* The one gateway to the advert network: interstitials paced by play time, one rewarded
   advert at a time with its callbacks, and the advert events for analytics and the social
   SDK. It uses the scene's `IAdNetwork` and `ISocialSdk` services (without a network no
   advert is ever ready). */
class AdUtility : public foundation::SceneSingleton<AdUtility> {
public:
    using Action = std::function<void()>;

    static constexpr const char* AD_NOT_READY_TEXT = "AD IS NOT READY";
    static constexpr const char* IMPRESSION_EVENT = "rw_ad_impression";
    /* The key of the placement's name in the parameters sent with a rewarded request. */
    static constexpr const char* CUSTOM_DATA_PARAMETER = "custom_data";

    /* Raised when an interstitial has been shown. */
    static platform::Notification<>& OnInterFinished(platform::Scene& scene);

    /* The game manager's level number (index + 1). */
    int Level() const;

    /* Shows a rewarded advert of `placement` unless the network is not ready yet (then
       nothing at all happens). Without an advert to show: the "AD IS NOT READY" notice and
       `onAdFailedAction`. Otherwise `onStartAction`, then the advert; its end calls
       `onSuccessAction` (finished) or `onAdFailedAction` (skipped, failed). Callbacks that
       point into an object must check that it still lives. */
    void DisplayRewarded(platform::RewardedPlacement placement, Action onStartAction = {},
                         Action onAdFailedAction = {}, Action onSuccessAction = {},
                         std::optional<platform::AnalyticsParameters> eventParams = std::nullopt);
    /* Shows an interstitial when the network is ready, it is not the first play session (or
       first-session interstitials are allowed), `_minInterTime` seconds of play passed since
       the program start or the last interstitial, and the network has one ready. */
    void DisplayInterstitial();

    bool IsInitialized() const { return _initialized; }
    /* Play-session second of the last interstitial (or of the last finished rewarded advert
       that restarted the wait). */
    int LastInterTime() const { return _lastInterTime; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    platform::IAdNetwork* Network() const;
    int LiveSessionTime() const;
    void OnRewardedResult(platform::RewardedResult result);
    void OnInterstitialShown();
    void SendAdEvent(const std::string& name, const platform::AnalyticsParameters& parameters);

    platform::RewardedPlacement _rewardedType = platform::RewardedPlacement::Other;
    Action _onAdFailed;
    Action _onSkipped;
    Action _onSuccess;
    std::optional<platform::AnalyticsParameters> _eventParams;
    int _minInterTime = 0;
    bool _initialized = false;
    int _lastInterTime = 0;
    bool _shouldDisplayFirstSession = false;
    bool _rewardedResetInterCd = false;
};

}  // namespace carlot::economy

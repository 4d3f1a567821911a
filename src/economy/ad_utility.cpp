/*
 * Decides when an interstitial may be shown, runs rewarded advert requests and reports them to
 * analytics. Awake listens for the network's readiness and reads the remote settings, Start
 * listens for results, and until _initialized is set both display calls do nothing. A rewarded
 * request leaves its callbacks, placement and parameters in members for OnRewardedResult to read
 * when the network reports back; the next request overwrites them. Shown interstitials and, if so
 * configured, finished rewarded adverts restart the same timer, _lastInterTime, kept in live
 * session time.
 */
#include "economy/ad_utility.h"

#include "economy/current_run_info.h"
#include "economy/economy_ui.h"
#include "foundation/game_stats.h"
#include "foundation/saturating.h"
#include "foundation/scene_services.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/social_sdk.h"
#include "remote/remote_config_manager.h"

namespace carlot::economy {

using platform::AnalyticsParameters;
using platform::RewardedPlacement;
using platform::RewardedResult;
using remote::RemoteConfigManager;
using remote::RemoteKey;

namespace {

constexpr int kNetworkListenerTag = 1;

}  // namespace

// Gives the run's level index plus one, so index 4 is reported as level 5.
int AdUtility::Level() const {
    // An edited save may hold the highest level index there is.
    return foundation::SaturatingAdd(CurrentRunInfo(GetScene()).GetLevelIndex(), 1);
}

platform::IAdNetwork* AdUtility::Network() const {
    return GetScene().GetService<platform::IAdNetwork>();
}

// Without game statistics the time reads as 0 instead of failing, so a timer restart then stores
// 0.
int AdUtility::LiveSessionTime() const {
    const foundation::GameStats* stats = foundation::GameStats::TryInstance(GetScene());
    return stats != nullptr ? stats->LiveSessionTime() : 0;
}

void AdUtility::Awake() {
    if (platform::IAdNetwork* network = Network()) {
        // Removing before adding keeps a single registration if Awake runs again on this object.
        network->OnInitialized.Remove(this, kNetworkListenerTag);
        network->OnInitialized.Add(
            this, [this]() { _initialized = true; }, kNetworkListenerTag);
        // Called after the listener is added, so a network that reports ready during this very
        // call is heard.
        network->Initialize();
        // A network started by an earlier scene has said it is ready already.
        _initialized = _initialized || network->IsInitialized();
    } else {
        platform::Log::Warning("There is no advert network; no advert will be shown.");
    }
    // The settings are copied here, so a remote value that arrives after Awake isn't picked up by
    // this step.
    const RemoteConfigManager& remote = *RemoteConfigManager::Instance(GetScene());
    _minInterTime = remote.GetInt(RemoteKey::FIRST_INTERSTITIAL_SECONDS);
    _shouldDisplayFirstSession = remote.GetBool(RemoteKey::DISPLAY_FIRST_SESSION_INTERSTITIAL);
    _rewardedResetInterCd = remote.GetBool(RemoteKey::REWARDED_RESET_INTER_CD);
}

void AdUtility::Start() {
    platform::IAdNetwork* network = Network();
    if (network == nullptr) {
        return;
    }
    network->OnRewardedResult.Remove(this, kNetworkListenerTag);
    network->OnRewardedResult.Add(
        this, [this](RewardedPlacement, RewardedResult result) { OnRewardedResult(result); },
        kNetworkListenerTag);
    network->OnInterstitialShown.Remove(this, kNetworkListenerTag);
    network->OnInterstitialShown.Add(
        this, [this](platform::InterstitialPlacement) { OnInterstitialShown(); },
        kNetworkListenerTag);
}

// The listeners capture `this` and the network can outlive the scene, so they must come off before
// this object goes.
void AdUtility::OnDestroy() {
    if (platform::IAdNetwork* network = Network()) {
        network->OnInitialized.Remove(this, kNetworkListenerTag);
        network->OnRewardedResult.Remove(this, kNetworkListenerTag);
        network->OnInterstitialShown.Remove(this, kNetworkListenerTag);
    }
}

// Each failed check returns silently. The timer isn't touched here but in OnInterstitialShown, so
// a call that shows nothing doesn't lengthen the wait.
void AdUtility::DisplayInterstitial() {
    if (!_initialized) {
        return;
    }
    const foundation::GameStats* stats = foundation::GameStats::Instance(GetScene());
    if (stats == nullptr) {
        return;
    }
    // The remote flag matters in session 1 only; from session 2 on this check passes either way.
    if (stats->GetSessionCount() == 1 && !_shouldDisplayFirstSession) {
        return;
    }
    // With the last restart at 100 and a minimum of 60, a call at 159 is refused and one at 160
    // goes on.
    if (stats->LiveSessionTime() - _lastInterTime < _minInterTime) {
        return;
    }
    platform::IAdNetwork* network = Network();
    if (network == nullptr || !network->IsInterstitialReady()) {
        return;
    }
    network->ShowInterstitial(platform::InterstitialPlacement::Upgrade, "");
}

namespace {
struct InterFinishedTag {};
}  // namespace

// Raised by OnInterstitialShown, so listeners hear of an interstitial when the network reports it
// shown.
platform::Notification<>& AdUtility::OnInterFinished(platform::Scene& scene) {
    return foundation::SceneNotification<InterFinishedTag>(scene);
}

void AdUtility::OnInterstitialShown() {
    OnInterFinished(GetScene()).Raise();
    _lastInterTime = LiveSessionTime();
}

void AdUtility::DisplayRewarded(RewardedPlacement placement, Action onStartAction,
                                Action onAdFailedAction, Action onSuccessAction,
                                std::optional<AnalyticsParameters> eventParams) {
    // 1. Before the network is ready a request is ignored: no callback at all.
    if (!_initialized) {
        return;
    }
    // 2. The caller's parameters (or a new set) carry the placement's name.
    const std::string placementName = platform::PlacementName(placement);
    // Given parameters that aren't an object are replaced by an empty one, because the placement
    // name is added by key below.
    AnalyticsParameters requestParams =
        eventParams && eventParams->is_object() ? *eventParams : AnalyticsParameters::object();
    requestParams[CUSTOM_DATA_PARAMETER] = placementName;
    // Kept only when the caller passed parameters. Otherwise the result event carries an empty
    // object, and the placement appears just in the event's name.
    _eventParams = eventParams ? std::optional<AnalyticsParameters>(requestParams) : std::nullopt;

    // 3. Nothing to show.
    platform::IAdNetwork* network = Network();
    if (network == nullptr || !network->IsRewardedAvailable()) {
        if (IHoveringNotice* notice = HoveringNotice(GetScene())) {
            notice->PlayAnimation(AD_NOT_READY_TEXT);
        }
        if (onAdFailedAction) {
            onAdFailedAction();
        }
        return;
    }

    // 4. The request under way.
    if (onStartAction) {
        onStartAction();
    }
    // The request is stored before ShowRewarded, so a result raised during that call already finds
    // its own callbacks and placement.
    _onAdFailed = onAdFailedAction;
    // A skipped advert runs the failure callback too, so the caller handles both outcomes without
    // a reward in one place.
    _onSkipped = onAdFailedAction;
    _onSuccess = std::move(onSuccessAction);
    _rewardedType = placement;

    // 5. The impression, for the publisher and for the social network.
    SendAdEvent(IMPRESSION_EVENT, requestParams);
    if (platform::ISocialSdk* social = GetScene().GetService<platform::ISocialSdk>()) {
        social->LogAppEvent(IMPRESSION_EVENT, 1.0f,
                            AnalyticsParameters{{"level", Level()}, {"type", placementName}});
    }

    // 6. The advert.
    network->ShowRewarded(placement, "");
}

void AdUtility::OnRewardedResult(RewardedResult result) {
    // Event name and parameters are built before any callback runs, since a callback that starts
    // another request overwrites _rewardedType and _eventParams. A finished advert's event is
    // named "rw_", the placement's name, then "_success".
    const std::string prefix = "rw_" + platform::PlacementName(_rewardedType) + "_";
    const AnalyticsParameters parameters =
        _eventParams ? *_eventParams : AnalyticsParameters::object();
    // The callbacks are copied first: one of them may start the next request.
    switch (result) {
        case RewardedResult::Finished: {
            Action success = _onSuccess;
            if (success) {
                success();
            }
            SendAdEvent(prefix + "success", parameters);
            // With the remote flag on, a finished rewarded advert makes the next interstitial wait
            // the full minimum again; skipped and failed ones leave the timer alone.
            if (_rewardedResetInterCd) {
                _lastInterTime = LiveSessionTime();
            }
            return;
        }
        case RewardedResult::Skipped: {
            Action skipped = _onSkipped;
            if (skipped) {
                skipped();
            }
            SendAdEvent(prefix + "skipped", parameters);
            return;
        }
        case RewardedResult::Failed: {
            Action failed = _onAdFailed;
            if (failed) {
                failed();
            }
            SendAdEvent(prefix + "failed", parameters);
            return;
        }
    }
    // Each case returns, so only a value matching none of them gets here; it is logged and no
    // callback runs.
    platform::Log::Error(platform::FormatText(
        "Result Not Defined {0}:{1}",
        {platform::PlacementName(_rewardedType), std::to_string(static_cast<int>(result))}));
}

// Adds the level and the unscaled scene time to the event; with no analytics service the event is
// dropped.
void AdUtility::SendAdEvent(const std::string& name, const AnalyticsParameters& parameters) {
    platform::IAnalyticsService* analytics = GetScene().GetService<platform::IAnalyticsService>();
    if (analytics == nullptr) {
        return;
    }
    analytics->SendEvent(name, Level(), parameters, GetScene().GetTime().unscaledTime);
}

}  // namespace carlot::economy

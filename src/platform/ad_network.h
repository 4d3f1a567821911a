#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::platform {

class Scene;

/* The placements of rewarded adverts. */
enum class RewardedPlacement : int { Booster = 2, Income = 3, Other = 6 };
/* The placements of interstitial adverts. */
enum class InterstitialPlacement : int { Upgrade = 0 };
/* How a rewarded advert ended, as the network reports it (other values may arrive from a
   faulty network and must be handled by the receiver). */
enum class RewardedResult : int { Failed = 0, Skipped = 1, Finished = 2 };

/* "Booster", "Income", "Other"; the number as text for other values. */
std::string PlacementName(RewardedPlacement placement);
/* "Upgrade"; the number as text for other values. */
std::string PlacementName(InterstitialPlacement placement);

/* The ad mediation SDK: it is initialised once, says when it is ready, tells whether an
   advert of each format can be shown, shows them and reports how they went. */
class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    /* The network is ready; raised once, after `Initialize`. */
    Notification<> OnInitialized;
    /* An interstitial advert has been shown (the player is back in the game). */
    Notification<InterstitialPlacement> OnInterstitialShown;
    /* A rewarded advert has ended with this result. */
    Notification<RewardedPlacement, RewardedResult> OnRewardedResult;

    /* Starts the network (no application key); `OnInitialized` follows when it is ready. */
    virtual void Initialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsInterstitialReady() const = 0;
    virtual bool IsRewardedAvailable() const = 0;
    /* Shows an interstitial; `placementText` names it in the network's reports. */
    virtual void ShowInterstitial(InterstitialPlacement placement,
                                  const std::string& placementText) = 0;
    /* Shows a rewarded advert; its end is reported through `OnRewardedResult`. */
    virtual void ShowRewarded(RewardedPlacement placement, const std::string& placementText) = 0;
};

/* Our own advert network: it shows test adverts. Fill, timing and results are configured; an
   advert on screen is described by `CurrentAdvert` so a front-end can draw it (a full-screen
   test advert with a countdown and a close button) and end it with `CloseAdvert`. Without a
   front-end the advert ends by itself after `resultDelayFrames` frames, or at once.

   While an advert is on screen nothing else is ready; a show request made meanwhile is refused
   (a rewarded one is reported as failed at once). Every rewarded advert reports exactly one
   result. */
class TestAdNetwork final : public IAdNetwork, public Object {
public:
    /* `resultDelayFrames` value: the advert stays until `CloseAdvert` is called. */
    static constexpr int kWaitForClose = -1;

    struct Settings {
        /* Frames between `Initialize` and the ready notification (0: inside the call). */
        int initializeDelayFrames = 0;
        bool interstitialFill = true;
        bool rewardedFill = true;
        /* The result a rewarded advert reports when it ends by itself. */
        RewardedResult rewardedResult = RewardedResult::Finished;
        /* Frames an advert stays on screen (0: it ends inside the show call;
           kWaitForClose: until CloseAdvert). */
        int resultDelayFrames = 0;
        /* Seconds the front-end counts down before the close button appears. */
        float countdownSeconds = 5.0f;
        /* Seconds (of the scene's real time) an advert takes to load: after `Initialize` and
           after every advert nothing is ready until they have passed (0: ready at once). */
        float loadSeconds = 0.0f;
        /* Every k-th show request fails (0: none): an interstitial is not shown, a rewarded
           advert reports `Failed` at once. */
        int failEvery = 0;
        /* A test banner is shown at the bottom of the screen (the game keeps none by itself). */
        bool banner = false;
    };

    /* An advert on screen. */
    struct Advert {
        bool rewarded = false;
        RewardedPlacement rewardedPlacement = RewardedPlacement::Other;
        InterstitialPlacement interstitialPlacement = InterstitialPlacement::Upgrade;
        std::string placementText;
        float countdownSeconds = 0.0f;
    };

    /* `scene` times the frame delays; without one every delay counts as 0. */
    explicit TestAdNetwork(Scene* scene, Settings settings);
    explicit TestAdNetwork(Scene* scene) : TestAdNetwork(scene, Settings{}) {}

    void Initialize() override;
    bool IsInitialized() const override { return _initialized; }
    bool IsInterstitialReady() const override;
    bool IsRewardedAvailable() const override;
    void ShowInterstitial(InterstitialPlacement placement,
                          const std::string& placementText) override;
    void ShowRewarded(RewardedPlacement placement, const std::string& placementText) override;

    /* The advert on screen, or nullptr. */
    const Advert* CurrentAdvert() const { return _onScreen ? &_advert : nullptr; }
    /* Ends the advert on screen: a rewarded one reports `result` (a raw value reaches the
       listeners as it is). Nothing when no advert is shown. */
    void CloseAdvert(RewardedResult result);
    /* Ends the advert on screen as it would end by itself (rewarded: the configured result). */
    void CloseAdvert() { CloseAdvert(_settings.rewardedResult); }

    Settings& GetSettings() { return _settings; }
    void SetInterstitialFill(bool fill) { _settings.interstitialFill = fill; }
    void SetRewardedFill(bool fill) { _settings.rewardedFill = fill; }
    void SetRewardedResult(RewardedResult result) { _settings.rewardedResult = result; }
    void SetResultDelayFrames(int frames) { _settings.resultDelayFrames = frames; }

    /* Applies one command-line option of the test network ("--ads-load-seconds=3",
       "--ads-fail-every=4", "--ads-wait-for-close", "--ads-banner"); false for any other text or a
       bad value (the settings are then unchanged). */
    static bool ApplyOption(Settings& settings, std::string_view option);

    int InitializeCalls() const { return _initializeCalls; }
    /* Every advert shown, in order (refused requests are not listed). */
    const std::vector<Advert>& ShownAdverts() const { return _shown; }
    int InterstitialsShown() const;
    int RewardedShown() const;

private:
    void Open(const Advert& advert);
    /* Counts a show request; true when this one is to fail. */
    bool NextRequestFails();
    bool Loaded() const;
    double Now() const;
    void StartLoading();
    void RunAfterFrames(int frames, uint64_t showSerial, bool initialize);

    Scene* _scene;
    Settings _settings;
    bool _initialized = false;
    bool _initializing = false;
    bool _onScreen = false;
    Advert _advert;
    uint64_t _showSerial = 0;
    int _initializeCalls = 0;
    int _requests = 0;
    double _loadedAt = 0.0;
    std::vector<Advert> _shown;
};

}  // namespace carlot::platform

#include "platform/ad_network.h"

#include <functional>

#include "platform/routine.h"
#include "platform/scene.h"

namespace carlot::platform {

std::string PlacementName(RewardedPlacement placement) {
    switch (placement) {
        case RewardedPlacement::Booster:
            return "Booster";
        case RewardedPlacement::Income:
            return "Income";
        case RewardedPlacement::Other:
            return "Other";
    }
    return std::to_string(static_cast<int>(placement));
}

std::string PlacementName(InterstitialPlacement placement) {
    switch (placement) {
        case InterstitialPlacement::Upgrade:
            return "Upgrade";
    }
    return std::to_string(static_cast<int>(placement));
}

TestAdNetwork::TestAdNetwork(Scene* scene, Settings settings)
    : _scene(scene), _settings(settings) {}

void TestAdNetwork::Initialize() {
    ++_initializeCalls;
    if (_initialized || _initializing) {
        return;
    }
    _initializing = true;
    RunAfterFrames(_settings.initializeDelayFrames, 0, true);
}

bool TestAdNetwork::IsInterstitialReady() const {
    return _initialized && !_onScreen && _settings.interstitialFill;
}

bool TestAdNetwork::IsRewardedAvailable() const {
    return _initialized && !_onScreen && _settings.rewardedFill;
}

void TestAdNetwork::ShowInterstitial(InterstitialPlacement placement,
                                     const std::string& placementText) {
    if (!IsInterstitialReady()) {
        return;
    }
    Advert advert;
    advert.interstitialPlacement = placement;
    advert.placementText = placementText;
    Open(advert);
}

void TestAdNetwork::ShowRewarded(RewardedPlacement placement, const std::string& placementText) {
    if (!IsRewardedAvailable()) {
        OnRewardedResult.Raise(placement, RewardedResult::Failed);
        return;
    }
    Advert advert;
    advert.rewarded = true;
    advert.rewardedPlacement = placement;
    advert.placementText = placementText;
    Open(advert);
}

void TestAdNetwork::Open(const Advert& advert) {
    _advert = advert;
    _advert.countdownSeconds = _settings.countdownSeconds;
    _onScreen = true;
    _shown.push_back(_advert);
    const uint64_t serial = ++_showSerial;
    if (_settings.resultDelayFrames != kWaitForClose) {
        RunAfterFrames(_settings.resultDelayFrames, serial, false);
    }
}

void TestAdNetwork::CloseAdvert(RewardedResult result) {
    if (!_onScreen) {
        return;
    }
    _onScreen = false;
    ++_showSerial;  // a pending automatic end of this advert no longer applies
    const Advert advert = _advert;
    if (advert.rewarded) {
        OnRewardedResult.Raise(advert.rewardedPlacement, result);
    } else {
        OnInterstitialShown.Raise(advert.interstitialPlacement);
    }
}

int TestAdNetwork::InterstitialsShown() const {
    int count = 0;
    for (const Advert& advert : _shown) {
        count += advert.rewarded ? 0 : 1;
    }
    return count;
}

int TestAdNetwork::RewardedShown() const {
    return static_cast<int>(_shown.size()) - InterstitialsShown();
}

namespace {

Routine AfterFrames(int frames, std::function<void()> action) {
    co_await WaitFrames{frames};
    action();
}

}  // namespace

void TestAdNetwork::RunAfterFrames(int frames, uint64_t showSerial, bool initialize) {
    auto action = [this, showSerial, initialize]() {
        if (initialize) {
            _initializing = false;
            _initialized = true;
            OnInitialized.Raise();
        } else if (_onScreen && _showSerial == showSerial) {
            CloseAdvert(_settings.rewardedResult);
        }
    };
    if (frames <= 0 || _scene == nullptr) {
        action();
        return;
    }
    // Owned by this network's life: never resumed once the network is gone.
    _scene->Routines().Start(Life(), AfterFrames(frames, std::move(action)), this);
}

}  // namespace carlot::platform

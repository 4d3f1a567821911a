/*
 * Simulates an advert network with configurable fill, loading time, failures and results.
 * Initialize must finish before anything can be shown; a show call then passes the readiness and
 * failure checks and opens the advert, which CloseAdvert ends either on request or after a frame
 * delay. Loading restarts after initialisation and after each close. A serial number ties every
 * delayed end to the advert it was started for.
 */
#include "platform/ad_network.h"

#include <charconv>
#include <functional>
#include <optional>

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
    // The enum can hold values outside its named ones, and these fall through the switch to here.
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
    // Counts every call, including those ignored below because initialisation is running or done.
    ++_initializeCalls;
    if (_initialized || _initializing) {
        return;
    }
    _initializing = true;
    RunAfterFrames(_settings.initializeDelayFrames, 0, true);
}

double TestAdNetwork::Now() const {
    return _scene != nullptr ? _scene->GetTime().unscaledTime : 0.0;
}

void TestAdNetwork::StartLoading() {
    // With loadSeconds = 3 at time 10, adverts become ready at time 13.
    _loadedAt = Now() + static_cast<double>(_settings.loadSeconds);
}

bool TestAdNetwork::Loaded() const {
    return _settings.loadSeconds <= 0.0f || Now() >= _loadedAt;
}

bool TestAdNetwork::NextRequestFails() {
    ++_requests;
    // With failEvery = 4, requests 4, 8 and 12 fail. The test for a positive value comes first, so
    // 0 never reaches the modulo. Interstitial and rewarded requests share the count.
    return _settings.failEvery > 0 && _requests % _settings.failEvery == 0;
}

bool TestAdNetwork::IsInterstitialReady() const {
    return _initialized && !_onScreen && _settings.interstitialFill && Loaded();
}

bool TestAdNetwork::IsRewardedAvailable() const {
    return _initialized && !_onScreen && _settings.rewardedFill && Loaded();
}

void TestAdNetwork::ShowInterstitial(InterstitialPlacement placement,
                                     const std::string& placementText) {
    // Readiness is tested first, so a request refused for that reason is not counted towards
    // failEvery.
    if (!IsInterstitialReady() || NextRequestFails()) {
        return;
    }
    Advert advert;
    advert.interstitialPlacement = placement;
    advert.placementText = placementText;
    Open(advert);
}

void TestAdNetwork::ShowRewarded(RewardedPlacement placement, const std::string& placementText) {
    if (!IsRewardedAvailable() || NextRequestFails()) {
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
    // The serial is taken before the delayed end is scheduled. If this advert is closed early and
    // another opened, the old timer finds a different serial and leaves the new advert alone.
    const uint64_t serial = ++_showSerial;
    if (_settings.resultDelayFrames != kWaitForClose) {
        RunAfterFrames(_settings.resultDelayFrames, serial, false);
    }
}

void TestAdNetwork::CloseAdvert(RewardedResult result) {
    if (!_onScreen) {
        return;
    }
    // The state is settled before listeners run, so they see no advert on screen and loading
    // already restarted. With a load time of 0, a listener may open the next advert from inside
    // the notification.
    _onScreen = false;
    ++_showSerial;  // a pending automatic end of this advert no longer applies
    StartLoading();
    // Copied because a listener that opens another advert overwrites the member.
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

bool TestAdNetwork::ApplyOption(Settings& settings, std::string_view option) {
    auto value = [option](std::string_view name) -> std::optional<std::string_view> {
        if (option.substr(0, name.size()) != name) {
            return std::nullopt;
        }
        return option.substr(name.size());
    };
    if (option == "--ads-wait-for-close") {
        settings.resultDelayFrames = kWaitForClose;
        return true;
    }
    if (option == "--ads-banner") {
        settings.banner = true;
        return true;
    }
    if (auto text = value("--ads-load-seconds=")) {
        float seconds = 0.0f;
        const auto [end, error] =
            std::from_chars(text->data(), text->data() + text->size(), seconds);
        // The whole text must be consumed, so "3s" is refused. The negated comparison also rejects
        // NaN, which a plain test for less than 0 would let through.
        if (text->empty() || error != std::errc() || end != text->data() + text->size() ||
            !(seconds >= 0.0f) || seconds > 3600.0f) {
            return false;
        }
        settings.loadSeconds = seconds;
        return true;
    }
    if (auto text = value("--ads-fail-every=")) {
        int every = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), every);
        if (text->empty() || error != std::errc() || end != text->data() + text->size() ||
            every < 0) {
            return false;
        }
        settings.failEvery = every;
        return true;
    }
    return false;
}

namespace {

// Both parameters are taken by value, so they live in the coroutine frame across the wait.
Routine AfterFrames(int frames, std::function<void()> action) {
    co_await WaitFrames{frames};
    action();
}

}  // namespace

void TestAdNetwork::RunAfterFrames(int frames, uint64_t showSerial, bool initialize) {
    auto action = [this, showSerial, initialize]() {
        if (initialize) {
            // The flags and the load time are set before the notification, so a listener can
            // already ask what is ready.
            _initializing = false;
            _initialized = true;
            StartLoading();
            OnInitialized.Raise();
        } else if (_onScreen && _showSerial == showSerial) {
            CloseAdvert(_settings.rewardedResult);
        }
    };
    // Runs inside the caller, so with a delay of 0 the result is reported before the show call
    // returns.
    if (frames <= 0 || _scene == nullptr) {
        action();
        return;
    }
    // Owned by this network's life: never resumed once the network is gone.
    _scene->Routines().Start(Life(), AfterFrames(frames, std::move(action)), this);
}

}  // namespace carlot::platform

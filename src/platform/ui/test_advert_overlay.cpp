/*
 * Shows the test network's current advert as a card over the scene and tells the network when the
 * player closes it. Awake loads the layouts and keeps handles to their named elements; from then
 * on Update polls the network and moves the state from Hidden to Playing to Completed as focused
 * time adds up. Begin and Finish are the two ends of a showing and switch the card and the sound
 * together. A showing ends through Close, which reports to the network, or when the network no
 * longer has a current advert.
 */
#include "platform/ui/test_advert_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_device.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_loader.h"
#include "platform/ui/text_label.h"

namespace carlot::platform::ui {

namespace {

// Depth-first search below `root`, which is not tested itself. With duplicate names the first one
// met wins, and a child's whole subtree is searched before its next sibling.
GameObject* FindNamed(const GameObject& root, std::string_view name) {
    for (GameObject* child : root.GetChildren()) {
        if (child->GetName() == name) {
            return child;
        }
        if (GameObject* found = FindNamed(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
T* FindComponent(const GameObject& root, std::string_view name) {
    GameObject* element = FindNamed(root, name);
    return element != nullptr ? element->GetComponent<T>() : nullptr;
}

}  // namespace

// Null when the scene's advert service is of another kind or absent, so callers test the result.
TestAdNetwork* TestAdvertOverlay::Network() const {
    return dynamic_cast<TestAdNetwork*>(GetScene().GetService<IAdNetwork>());
}

void TestAdvertOverlay::Awake() {
    const Resources* resources = GetScene().GetService<Resources>();
    if (resources == nullptr) {
        return;
    }
    std::string error;
    LayoutComponents components;
    GameObject* root =
        LayoutLoader(*resources, components).Load(GetScene(), kLayout, &GetGameObject(), &error);
    // Without the card the banner is not loaded either, and the handles stay empty; later code
    // tests each handle before using it.
    if (root == nullptr) {
        Log::Error("The test advert cannot be shown: " + error);
        return;
    }
    _root = root;
    _kind = FindComponent<TextLabel>(*root, "Kind");
    _countdown = FindComponent<TextLabel>(*root, "Countdown");
    _fill = FindComponent<Image>(*root, "Fill");
    _progress = FindNamed(*root, "Progress");
    _close = FindNamed(*root, "Close");
    if (GameObject* close = _close.Get()) {
        if (auto* button = close->GetComponent<Button>()) {
            button->onClick.Add(this, [this] { Close(); });
        }
    }
    root->SetActive(false);
    if (GameObject* banner = LayoutLoader(*resources, components)
                                 .Load(GetScene(), kBannerLayout, &GetGameObject(), &error)) {
        _banner = banner;
        banner->SetActive(false);
    } else {
        Log::Error("The test banner cannot be shown: " + error);
    }
}

bool TestAdvertOverlay::IsBannerShown() const {
    const GameObject* banner = _banner.Get();
    return banner != nullptr && banner->IsActiveSelf();
}

void TestAdvertOverlay::Update() {
    TestAdNetwork* network = Network();
    const TestAdNetwork::Advert* advert = network != nullptr ? network->CurrentAdvert() : nullptr;
    // The banner is handled before the early returns below, so it follows the network's setting
    // whatever the advert's state.
    if (GameObject* banner = _banner.Get()) {
        const bool shown =
            network != nullptr && network->IsInitialized() && network->GetSettings().banner;
        if (banner->IsActiveSelf() != shown) {
            banner->SetActive(shown);
        }
    }
    if (_state == State::Hidden) {
        if (advert != nullptr) {
            Begin(*advert);
        }
        // The frame that starts an advert adds no time to it; counting begins with the next
        // update.
        return;
    }
    if (advert == nullptr) {  // ended elsewhere (by the network's own timing)
        // The network has already dropped the advert, so only the card is taken down and no result
        // is sent.
        Finish();
        return;
    }
    if (_focused) {
        // Unscaled time keeps the countdown running when the game's time scale slows or stops it.
        _elapsed += GetScene().GetTime().unscaledDeltaTime;
    }
    if (_state == State::Playing && _elapsed >= _duration) {
        _state = State::Completed;
    }
    Refresh();
}

void TestAdvertOverlay::Begin(const TestAdNetwork::Advert& advert) {
    _state = State::Playing;
    _rewarded = advert.rewarded;
    _elapsed = 0.0f;
    _duration = std::max(0.0f, advert.countdownSeconds);
    // An advert without a countdown is complete from the start, so its close button shows at once.
    if (_duration <= 0.0f) {
        _state = State::Completed;
    }
    if (TextLabel* kind = _kind.Get()) {
        kind->SetText(advert.rewarded ? "Rewarded: " + PlacementName(advert.rewardedPlacement)
                                      : "Interstitial");
    }
    if (GameObject* progress = _progress.Get()) {
        progress->SetActive(advert.rewarded);
    }
    if (GameObject* root = _root.Get()) {
        root->SetActive(true);
    }
    SetSoundMuted(true);
    Refresh();
}

void TestAdvertOverlay::Refresh() {
    const bool done = _state == State::Completed;
    // Rounded up, so 4.2 seconds left reads 5 and the number stays above 0 until the time has run
    // out.
    const int left = static_cast<int>(std::ceil(std::max(0.0f, _duration - _elapsed)));
    if (TextLabel* countdown = _countdown.Get()) {
        if (_rewarded) {
            countdown->SetText(done ? "Reward earned: close to collect"
                                    : "Reward in " + std::to_string(left) + " s");
        } else {
            countdown->SetText(done ? "Thanks for watching" : "Close in " + std::to_string(left));
        }
    }
    if (Image* fill = _fill.Get()) {
        // A zero duration counts as a full bar, which also avoids dividing by zero.
        fill->SetFillAmount(_duration > 0.0f ? std::min(1.0f, _elapsed / _duration) : 1.0f);
    }
    if (GameObject* close = _close.Get()) {
        close->SetActive(_rewarded || done);
    }
}

// Checks the state itself instead of relying on the button being hidden, since other code can call
// it too.
void TestAdvertOverlay::Close() {
    if (_state == State::Hidden || (!_rewarded && _state != State::Completed)) {
        return;
    }
    // Must be read before Finish(), which sets the state to Hidden; `_rewarded` keeps its value
    // until the next Begin().
    const bool earned = _state == State::Completed;
    // Hidden before the result goes out: a second press of the same advert does nothing.
    Finish();
    if (TestAdNetwork* network = Network()) {
        if (_rewarded) {
            network->CloseAdvert(earned ? RewardedResult::Finished : RewardedResult::Skipped);
        } else {
            network->CloseAdvert();
        }
    }
}

void TestAdvertOverlay::Finish() {
    _state = State::Hidden;
    if (GameObject* root = _root.Get()) {
        root->SetActive(false);
    }
    SetSoundMuted(false);
}

void TestAdvertOverlay::SetSoundMuted(bool muted) {
    if (auto* audio = GetScene().GetService<IAudioDevice>()) {
        audio->SetMuted(muted);
    }
}

// The overlay gets an object of its own, under which Awake loads both layouts.
TestAdvertOverlay* InstallTestAdvertOverlay(Scene& scene) {
    return scene.CreateObject("TestAdvertOverlay")->AddComponent<TestAdvertOverlay>();
}

}  // namespace carlot::platform::ui

#pragma once

#include <string>

#include "platform/ad_network.h"
#include "platform/scene.h"

namespace carlot::platform::ui {

class Button;
class Image;
class TextLabel;

/* The test advert network's adverts as a player sees them: a full-screen card marked
   "Test advert" over every screen, catching every touch. An interstitial counts down and then
   shows its close button; a rewarded advert fills a progress bar and can be closed at any time:
   closed before the bar is full it reports a skip, after it the reward. The countdown follows
   real time and stands still while the window or tab is not focused. While an advert shows,
   the sound output is muted. With the network's banner setting a strip marked "Test banner"
   stays at the bottom of the screen. Layouts "ui/test_advert.json" (elements `Kind`,
   `Countdown`, `Progress/Fill`, `Close`) and "ui/test_banner.json". */
class TestAdvertOverlay : public Component {
public:
    enum class State { Hidden, Playing, Completed };

    static constexpr const char* kLayout = "ui/test_advert.json";
    static constexpr const char* kBannerLayout = "ui/test_banner.json";
    /* Height of the banner strip in reference units. */
    static constexpr float kBannerHeight = 120.0f;

    State GetState() const { return _state; }
    /* The test banner is on screen. */
    bool IsBannerShown() const;
    /* Seconds the advert on screen has played. */
    float Elapsed() const { return _elapsed; }
    /* The close button's press: ends the advert (a rewarded one with the result its progress
       earned); nothing while an interstitial still counts down or no advert shows. */
    void Close();

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationFocus(bool focused) override { _focused = focused; }

private:
    TestAdNetwork* Network() const;
    void Begin(const TestAdNetwork::Advert& advert);
    void Finish();
    void Refresh();
    void SetSoundMuted(bool muted);

    Handle<GameObject> _root;
    Handle<GameObject> _banner;
    Handle<TextLabel> _kind;
    Handle<TextLabel> _countdown;
    Handle<Image> _fill;
    Handle<GameObject> _progress;
    Handle<GameObject> _close;
    State _state = State::Hidden;
    bool _rewarded = false;
    bool _focused = true;
    float _elapsed = 0.0f;
    float _duration = 0.0f;
};

/* Adds the overlay to a scene with the interface system and the test advert network. */
TestAdvertOverlay* InstallTestAdvertOverlay(Scene& scene);

}  // namespace carlot::platform::ui

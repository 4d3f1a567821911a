#pragma once

#include <functional>
#include <string>

#include "platform/ui/graphic.h"
#include "services/settings.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"
#include "ui/settings_screen.h"

namespace carlot::ui {

/* One switch of the settings panel: a round button whose colour and icon tell on from off, and
   its caption in the same colour. Its layout element holds `m_button` (with `m_icon` inside)
   and `m_text`. */
class SettingsButtonComponent : public platform::Component {
public:
    static constexpr platform::ui::Color kOnColor{0.07f, 0.87f, 0.11f, 1.0f};
    static constexpr platform::ui::Color kOffColor{0.63f, 0.66f, 0.70f, 1.0f};

    platform::Handle<MeroTMP> m_text;
    platform::Handle<platform::ui::Image> m_buttonImage;
    platform::Handle<MeroButton> m_button;
    platform::Handle<platform::ui::Image> m_icon;
    /* Icon sprites of the two states. */
    std::string m_onSprite;
    std::string m_offSprite;

    /* Draws the state and makes the next press run `onClick` once: the button stays
       non-interactable after a press until it is set up again. */
    void Init(bool isOn, services::SettingsType kind, std::function<void()> onClick);

    bool IsOn() const { return _isOn; }

protected:
    void Awake() override;

private:
    bool _isOn = false;
};

/* The settings panel: the sound, music and vibration switches, the game's version and a link
   to its community page (its address a remote setting). Opened from the home screen's settings
   button (it is the scene's `ISettingsScreen`); its close button and the dark background close
   it. */
class SettingsUIController : public CanvasController, public ISettingsScreen {
public:
    platform::Handle<SettingsButtonComponent> m_soundButtonComponent;
    platform::Handle<SettingsButtonComponent> m_musicButtonComponent;
    platform::Handle<SettingsButtonComponent> m_hapticButtonComponent;
    platform::Handle<MeroButton> m_closeButton;
    platform::Handle<MeroButton> m_bgClose;
    platform::Handle<MeroButton> m_redditButton;
    platform::Handle<MeroTMP> m_version;

    /* Shows the panel with the stored state of every switch. */
    void Show() override { Show({}); }
    void Show(std::function<void()> onComplete) override;

    /* Opens the community page in the system browser and reports it. */
    void OpenReddit();

protected:
    /* Binds its fields to its layout's elements by name (kept when set before). */
    void Awake() override;
    void OnDestroy() override;

private:
    void SetupToggle(SettingsButtonComponent* toggle, services::SettingsType kind);
};

/* Builds the panel under the screen registry's canvas parent (it starts hidden); nullptr when
   its layout is refused. */
SettingsUIController* InstallSettingsPanel(platform::Scene& scene);

}  // namespace carlot::ui

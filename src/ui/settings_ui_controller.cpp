/*
 * Runs the settings panel: three switches, the version label, the community link and the closing
 * controls. Awake binds the elements, hides the panel and registers it as the scene's settings
 * service. Show then writes the version, adds the listeners and draws the switches before the base
 * class opens the canvas. A press on a switch changes the stored setting and sets that switch up
 * again, so its look follows the store.
 */
#include "ui/settings_ui_controller.h"

#include "platform/device.h"
#include "platform/preference_store.h"
#include "remote/remote_config_manager.h"
#include "services/event_key.h"
#include "services/halyard_event_manager.h"
#include "ui/screen_elements.h"
#include "ui/screen_loader.h"
#include "ui/ui_manager.h"

namespace carlot::ui {

void SettingsButtonComponent::Awake() {
    const platform::GameObject& self = GetGameObject();
    BindElement(m_button, self, "m_button");
    BindElement(m_text, self, "m_text");
    BindElement(m_icon, self, "m_icon");
    // Comes after m_button is bound, since the image is taken from the button's own object.
    if (!m_buttonImage) {
        if (MeroButton* button = m_button.Get()) {
            m_buttonImage = button->GetGameObject().GetComponent<platform::ui::Image>();
        }
    }
}

void SettingsButtonComponent::Init(bool isOn, services::SettingsType,
                                   std::function<void()> onClick) {
    _isOn = isOn;
    if (MeroButton* button = m_button.Get()) {
        // Init runs again after a press and on each Show, so the old callback has to go first.
        // With two of them left, one press would flip the setting and flip it back.
        button->RemoveAllListeners();
        button->AddListener(std::move(onClick), false, /*deactivateAfterClick=*/true);
    }
    const platform::ui::Color& color = isOn ? kOnColor : kOffColor;
    if (MeroTMP* text = m_text.Get()) {
        text->SetColor(color);
    }
    if (platform::ui::Image* image = m_buttonImage.Get()) {
        image->SetColor(color);
    }
    if (platform::ui::Image* icon = m_icon.Get()) {
        icon->SetSprite(isOn ? m_onSprite : m_offSprite);
    }
}

void SettingsUIController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& self = GetGameObject();
    BindElement(m_soundButtonComponent, self, "m_soundButtonComponent");
    BindElement(m_musicButtonComponent, self, "m_musicButtonComponent");
    BindElement(m_hapticButtonComponent, self, "m_hapticButtonComponent");
    BindElement(m_closeButton, self, "m_closeButton");
    BindElement(m_bgClose, self, "m_bgClose");
    BindElement(m_redditButton, self, "m_redditButton");
    BindElement(m_version, self, "m_version");
    // Opened from the home screen only: hidden until then.
    SetShownAtOnce(false);
    GetScene().Services().Set<ISettingsScreen>(this);
}

void SettingsUIController::OnDestroy() {
    // Withdraws only its own registration; a panel that has taken over the service since then
    // stays registered.
    if (GetScene().GetService<ISettingsScreen>() == this) {
        GetScene().Services().Set<ISettingsScreen>(nullptr);
    }
}

void SettingsUIController::Show(std::function<void()> onComplete) {
    if (MeroTMP* version = m_version.Get()) {
        // Without a device service the label reads just "v".
        const auto* device = GetScene().GetService<platform::IDeviceService>();
        version->SetText("v" + (device != nullptr ? device->AppVersion() : std::string()));
    }
    for (MeroButton* close : {m_closeButton.Get(), m_bgClose.Get()}) {
        if (close != nullptr) {
            close->AddListener([this] { Hide(); }, true);
        }
    }
    if (MeroButton* reddit = m_redditButton.Get()) {
        reddit->AddListener([this] { OpenReddit(); }, true);
    }
    SetupToggle(m_soundButtonComponent.Get(), services::SettingsType::Sound);
    SetupToggle(m_musicButtonComponent.Get(), services::SettingsType::Music);
    SetupToggle(m_hapticButtonComponent.Get(), services::SettingsType::Haptic);
    CanvasController::Show(std::move(onComplete));
}

void SettingsUIController::SetupToggle(SettingsButtonComponent* toggle,
                                       services::SettingsType kind) {
    if (toggle == nullptr) {
        return;
    }
    const auto* store = GetScene().GetService<platform::IPreferenceStore>();
    // With no preference store the switch is drawn as on.
    const bool state = store == nullptr || services::IsSettingOn(*store, kind);
    // The callback keeps a handle, so if the switch is gone Get() gives null and the repeated
    // SetupToggle() returns at its first check. That repeat also makes the button usable for
    // another press. A press on a switch that is on stores off, reads off back and draws kOffColor
    // with m_offSprite.
    platform::Handle<SettingsButtonComponent> handle = toggle;
    toggle->Init(state, kind, [this, handle, kind] {
        services::ToggleSetting(GetScene(), kind);
        SetupToggle(handle.Get(), kind);
    });
}

void SettingsUIController::OpenReddit() {
    const std::string url = remote::RemoteConfigManager::Instance(GetScene())
                                ->GetString(remote::RemoteKey::community_url);
    if (auto* device = GetScene().GetService<platform::IDeviceService>(); device && !url.empty()) {
        device->OpenUrl(url);
    }
    // Sent on each call, whether or not there was an address and a device service to open it.
    services::HalyardEventManager::Event(services::EventKey::OpenReddit);
}

SettingsUIController* InstallSettingsPanel(platform::Scene& scene) {
    UiManager* registry = UiManager::Of(scene);
    platform::GameObject* parent = registry != nullptr ? registry->m_canvasParent.Get() : nullptr;
    return LoadScreen<SettingsUIController>(scene, "ui/settings.json", parent);
}

}  // namespace carlot::ui

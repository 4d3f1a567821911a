/*
 * Fills the platform's debug console with cheat and test actions and decides whether this device
 * may open it. Awake finds or creates the console, works out the enabled flag, registers the input
 * variables, then builds the main panel and pushes it. The stack of panels decides which actions
 * are registered: a push or pop takes the old top's actions out before the new top's go in. The
 * actions look up game managers when they run, so a scene without one of them simply ignores the
 * tap.
 */
#include "game/mero_debug_console.h"

#include <cctype>
#include <utility>

#include "camera/camera_manager.h"
#include "camera/lunar_camera_settings_canvas_controller.h"
#include "economy/ad_utility.h"
#include "economy/currency_manager.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/game_types.h"
#include "foundation/mero_pref_adapter.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_manager.h"
#include "platform/debug_console.h"
#include "platform/log.h"
#include "platform/publisher.h"
#include "platform/scene.h"
#include "platform/ui/console_overlay.h"
#include "platform/ui/geometry.h"
#include "platform/ui/ui_system.h"
#include "remote/remote_config_manager.h"
#include "ui/screen_loader.h"
#include "ui/ui_manager.h"

namespace carlot::game {

namespace {

using services::LunarAction;
using services::LunarPanel;

// Returns a view into the caller's text without copying, so the text must outlive the result.
// Blank text gives an empty view. The casts matter because isspace is undefined for negative char
// values.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// May be null, so callers test the result before using it.
gameplay::GameManager* LevelStore(platform::Scene& scene) {
    return gameplay::GameManager::Instance(scene);
}

}  // namespace

// The remote switch wins outright; otherwise the identifier must equal a whole entry of the
// semicolon-separated list. Case and inner spaces count, since entries are compared untrimmed.
bool MeroDebugConsole::IsEnabledFor(bool remoteEnabled, std::string_view identifierList,
                                    std::string_view deviceIdentifier) {
    if (remoteEnabled) {
        return true;
    }
    // A device without an identifier is never on the list, not even through an empty entry.
    if (Trim(identifierList).empty() || deviceIdentifier.empty()) {
        return false;
    }
    size_t start = 0;
    while (start <= identifierList.size()) {
        // After the last entry find returns npos, which min turns into the list's length. For
        // "A1;B2" the first pass compares "A1" and sets start to 3, the second compares "B2" and
        // sets start to 6, past the size of 5, which ends the loop.
        const size_t end = std::min(identifierList.find(';', start), identifierList.size());
        if (identifierList.substr(start, end - start) == deviceIdentifier) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

std::optional<glm::vec4> MeroDebugConsole::ParseHtmlColor(std::string_view text) {
    // Emptiness is tested first because front() on an empty view is undefined.
    if (text.empty() || text.front() != '#') {
        return std::nullopt;
    }
    return platform::ui::ParseHexColor(text);
}

void MeroDebugConsole::Awake() {
    platform::Scene& scene = GetScene();
    _console = scene.GetService<platform::DebugConsole>();
    if (_console == nullptr) {
        // The scene owns a console made here, so this component keeps only a plain pointer and
        // never frees it.
        _console = scene.Services().Own<platform::DebugConsole>(
            std::make_unique<platform::DebugConsole>());
    }
    const remote::RemoteConfigManager* remote = remote::RemoteConfigManager::Instance(GetScene());
    const auto* publisher = scene.GetService<platform::IPublisherService>();
    // A forced console is enabled without asking the remote settings. Without remote settings
    // nothing else can enable it, and without a publisher the identifier is empty, which leaves
    // only the remote switch.
    _enabled = _console->IsForced() ||
               (remote != nullptr &&
                IsEnabledFor(remote->GetBool(remote::RemoteKey::LUNAR_CONSOLE_ENABLED),
                             remote->GetString(remote::RemoteKey::LUNAR_CONSOLE_ENABLED_IDFA_LIST),
                             publisher != nullptr ? publisher->AdvertisingId() : std::string()));
    // The flag goes to the console only; variables and actions are registered below even when it
    // is false.
    _console->SetEnabled(_enabled);

    _console->RegisterInteger(LunarVariables::Level, 1);
    _console->RegisterText(LunarVariables::PrefJson, "");
    // The choices are spelled with EnumName so that AddCurrency can turn the chosen text back into
    // a CurrencyType.
    _console->RegisterEnumeration(
        LunarVariables::ResourceType,
        {std::string(EnumName(CurrencyType::Gem)), std::string(EnumName(CurrencyType::Cash)),
         std::string(EnumName(CurrencyType::Gold))},
        std::string(EnumName(CurrencyType::Cash)));
    _console->RegisterText(LunarVariables::ColorHex, "#FFFFF");

    // The panel must exist before BuildMainPanel dereferences it, and must stay alive while the
    // stack holds its raw pointer.
    _mainPanel = std::make_unique<LunarPanel>(kMainPanelName, this);
    BuildMainPanel();
    PushPanel(_mainPanel.get());
}

// The registered actions capture this component and the scene, while the console can outlive the
// component, so they must be gone before it is.
void MeroDebugConsole::OnDestroy() {
    if (_console != nullptr) {
        _console->UnregisterAllActions();
    }
}

void MeroDebugConsole::BuildMainPanel() {
    LunarPanel& main = *_mainPanel;
    platform::Scene* scene = &GetScene();
    auto add = [&main](const char* path, std::function<void()> action) {
        main.AddAction(LunarAction(path, std::move(action)));
    };
    auto reload = [scene] { scene->ReloadFirstScene(); };
    // The inner lambda keeps only the pointer to the hex text, so callers must pass string
    // literals or other text that lives as long as the action.
    auto background = [this](const char* hex) { return [this, hex] { SetCamBg(hex); }; };

    add("1.Level/Complete Level", [scene] {
        if (auto* game = LevelStore(*scene)) {
            game->Dev_CompleteLevel();
        }
    });
    add("1.Level/Skip Level", [this] { JumpLevel(+1); });
    add("1.Level/Skip Next Run", [scene] {
        if (auto* gameplay = gameplay::GameplayManager::Instance(*scene)) {
            gameplay->SkipNextRun();
        }
    });
    // Turns the entered number into an index from 0: 5 becomes 4, while 1, 0 and negative entries
    // end at 0.
    add("1.Level/Jump To Level", [this] {
        if (auto* game = LevelStore(GetScene())) {
            // The variable holds the level as players count it, from 1.
            game->JumpToLevel(std::max(0, _console->GetInteger(LunarVariables::Level, 1) - 1));
        }
    });
    add("1.Level/Previous Level", [this] { JumpLevel(-1); });
    add("1.Level/Restart Level", [scene] {
        if (auto* game = LevelStore(*scene)) {
            game->RestartLevel();
        }
    });
    // The arguments are a mantissa and a power of ten: 1.0 and 2 make 100, 1.0 and 4 make 10K. The
    // "Infinity" entry is the finite 1 followed by 100 zeros.
    add("2.Currency/Add Currency 100", [this] { AddCurrency(1.0, 2); });
    add("2.Currency/Add Currency 10K", [this] { AddCurrency(1.0, 4); });
    add("2.Currency/Add Currency 100K", [this] { AddCurrency(1.0, 5); });
    add("2.Currency/Add Currency 1M", [this] { AddCurrency(1.0, 6); });
    add("2.Currency/Add Currency 1B", [this] { AddCurrency(1.0, 9); });
    add("2.Currency/Add Currency Infinity", [this] { AddCurrency(1.0, 100); });
    add("3.Progression/Clear Player Prefs", [scene] {
        foundation::GamePrefs& prefs = foundation::MeroPrefAdapter::Of(*scene);
        // The emptied preferences are saved before the reload, so the restarted scene does not
        // depend on a later save.
        prefs.DeleteAll();
        prefs.Save();
        scene->ReloadFirstScene();
    });
    add("4.Creative/Set Bg Color/Green", background("#00B140"));
    add("4.Creative/Set Bg Color/Blue", background("#0000FF"));
    add("4.Creative/Set Bg Color/Pink", background("#FF00FF"));
    add("4.Creative/Set Bg Color/Black", background("#000000"));
    add("4.Creative/Set Bg Color/White", background("#FFFFFF"));
    // Unlike the fixed colours above, this one reads the variable at the moment of the tap.
    add("4.Creative/Set Bg Color/With Color Code(ex:#FFFFFF)",
        [this] { SetCamBg(_console->GetText(LunarVariables::ColorHex)); });
    // Reset and ShowUis undo nothing piece by piece; both load the first scene again.
    add("4.Creative/Set Bg Color/Reset", reload);
    add("4.Creative/ShowUis", reload);
    add("4.Creative/HideUis", [scene] {
        if (ui::UiManager* screens = ui::UiManager::Of(*scene)) {
            screens->Dev_DisableUiSystem();
        }
    });
    add("4.Creative/Camera Editor", [scene] {
        if (auto* editor = scene->FindObjectOfType<camera::LunarCameraSettingsCanvasController>()) {
            editor->Show();
        }
    });
    add("5.Utility/Debug Options", [this] { _console->SetOptionsOpen(true); });
    add("5.Utility/Export Prefs",
        [scene] { foundation::MeroPrefAdapter::Of(*scene).ExportPrefs(true); });
    add("5.Utility/Import Prefs", [this] { ImportPrefs(); });
    add("6.Monetization/Display Interstitial", [scene] {
        if (auto* ads = economy::AdUtility::Instance(*scene)) {
            ads->DisplayInterstitial();
        }
    });
    add("6.Monetization/Display Rewarded", [scene] {
        if (auto* ads = economy::AdUtility::Instance(*scene)) {
            ads->DisplayRewarded(platform::RewardedPlacement::Other);
        }
    });
}

// The type starts as Cash, the variable's default, and the outcome of the parse is not checked.
void MeroDebugConsole::AddCurrency(double mantissa, int exponent) {
    CurrencyType type = CurrencyType::Cash;
    ParseEnum(_console->GetText(LunarVariables::ResourceType), type);
    if (auto* currency = economy::CurrencyManager::Instance(GetScene())) {
        currency->AddResource(foundation::IdleNumber(mantissa, exponent), type, SourceType::Lunar);
    }
}

// Only the sign of delta counts: a positive value skips one level, anything else goes back one.
void MeroDebugConsole::JumpLevel(int delta) {
    if (auto* game = LevelStore(GetScene())) {
        delta > 0 ? game->SkipLevel() : game->PreviousLevel();
    }
}

void MeroDebugConsole::ImportPrefs() {
    const std::string json = _console->GetText(LunarVariables::PrefJson);
    if (Trim(json).empty()) {
        platform::Log::Error("No prefs to import");
        return;
    }
    // Everything is deleted only once the document has passed its check: a bad document
    // leaves the preferences as they were.
    foundation::MeroPrefAdapter::Of(GetScene()).ImportPrefs(json, /*deleteAllFirst=*/true);
}

void MeroDebugConsole::SetCamBg(const std::string& hex) {
    // Trimming lets a pasted " #0000FF " pass, while the warning below shows the text as it was
    // entered.
    const std::optional<glm::vec4> colour = ParseHtmlColor(Trim(hex));
    if (!colour) {
        platform::Log::Warning("Not a colour code: '" + hex + "'");
        return;
    }
    // A camera manager, where the scene has one, sets the background itself; otherwise the main
    // camera is changed directly.
    if (auto* cameras = GetScene().FindObjectOfType<camera::CameraManager>()) {
        cameras->SetSolidBackground(*colour);
    } else {
        camera::SetMainCameraBackground(GetScene(), *colour);
    }
}

services::LunarPanel* MeroDebugConsole::TopPanel() const {
    return _panelStack.empty() ? nullptr : _panelStack.back();
}

// Actions are removed by name, so a panel's names must not change while it is shown.
void MeroDebugConsole::ShowTop(bool shown) {
    LunarPanel* top = TopPanel();
    if (top == nullptr) {
        return;
    }
    for (const LunarAction& action : top->ActionList()) {
        if (shown) {
            _console->RegisterAction(action.Name, action.Action);
        } else {
            _console->UnregisterAction(action.Name);
        }
    }
}

// A null argument means pop. The old top is hidden before the stack changes, because ShowTop works
// on whatever is on top: pushing B over A removes A's actions, then adds B's, and a later pop
// reverses that. Popping the last panel leaves no actions shown.
void MeroDebugConsole::ChangePanel(services::LunarPanel* push) {
    ShowTop(false);
    if (push != nullptr) {
        _panelStack.push_back(push);
    } else if (!_panelStack.empty()) {
        _panelStack.pop_back();
    }
    ShowTop(true);
}

void MeroDebugConsole::PushPanel(services::LunarPanel* panel) {
    // ChangePanel would take null for a pop, so it is stopped here.
    if (panel == nullptr) {
        return;
    }
    auto* runner = foundation::DelayedActionRunner::TryInstance(GetScene());
    if (runner == nullptr) {
        ChangePanel(panel);
        return;
    }
    // Deferring keeps an action that pushes a panel from unregistering itself while it still runs.
    // The panel is held by raw pointer and must live until then.
    runner->RunDelayed([this, panel] { ChangePanel(panel); }, 1, this);
}

// The panel that goes is the one on top when the deferred call runs, not when PopPanel is called.
void MeroDebugConsole::PopPanel() {
    auto* runner = foundation::DelayedActionRunner::TryInstance(GetScene());
    if (runner == nullptr) {
        ChangePanel(nullptr);
        return;
    }
    runner->RunDelayed([this] { ChangePanel(nullptr); }, 1, this);
}

MeroDebugConsole* InstallDebugConsole(platform::Scene& scene) {
    return scene.CreateObject("MeroDebugConsole")->AddComponent<MeroDebugConsole>();
}

// The camera manager, editor and overlay are added only where the scene has none, but every call
// creates a new console object.
MeroDebugConsole* InstallDebugTools(platform::Scene& scene) {
    if (scene.FindObjectOfType<camera::CameraManager>() == nullptr) {
        scene.CreateObject("CameraManager")->AddComponent<camera::CameraManager>();
    }
    if (scene.FindObjectOfType<camera::LunarCameraSettingsCanvasController>() == nullptr) {
        ui::UiManager* screens = ui::UiManager::Of(scene);
        // Without a UI manager the editor screen is loaded with a null parent.
        platform::GameObject* parent = screens != nullptr ? screens->m_canvasParent.Get() : nullptr;
        ui::LoadScreen<camera::LunarCameraSettingsCanvasController>(
            scene, "ui/camera_settings.json", parent);
    }
    MeroDebugConsole* console = InstallDebugConsole(scene);
    // The overlay needs a UI system to be drawn in, so a scene without one gets the console alone.
    if (scene.FindObjectOfType<platform::ui::UiSystem>() != nullptr &&
        scene.FindObjectOfType<platform::ui::ConsoleOverlay>() == nullptr) {
        platform::ui::InstallConsoleOverlay(scene);
    }
    return console;
}

}  // namespace carlot::game

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "foundation/singletons.h"
#include "services/lunar_panel.h"

namespace carlot::platform {
class DebugConsole;
}

namespace carlot::game {

/* The names of the console variables some actions read. */
struct LunarVariables {
    static constexpr const char* Level = "Level";
    static constexpr const char* PrefJson = "PrefJson";
    static constexpr const char* ResourceType = "ResourceType";
    static constexpr const char* ColorHex = "Color Hex";
};

/* The testers' console of the game: the action tree of cheats and tests (levels, money,
   preferences, background colours, the interface, the camera editor, adverts) over the
   platform's console, shown one panel at a time. Enabled by the remote switch, or for the
   devices whose advertising identifier the remote list names (or by a front-end started for
   testing). */
class MeroDebugConsole : public foundation::SceneSingleton<MeroDebugConsole>,
                         public services::IPanelManager {
public:
    static constexpr const char* kMainPanelName = "MainPanel";

    /* Whether the remote settings enable the console on a device with this identifier. */
    static bool IsEnabledFor(bool remoteEnabled, std::string_view identifierList,
                             std::string_view deviceIdentifier);
    /* "#RGB", "#RRGGBB" or "#RRGGBBAA" as a colour; nothing for anything else. */
    static std::optional<glm::vec4> ParseHtmlColor(std::string_view text);

    bool IsEnabled() const { return _enabled; }

    /* Both run at the end of the frame: the top panel's actions leave the console and the new
       top panel's actions come in. */
    void PushPanel(services::LunarPanel* panel) override;
    void PopPanel() override;
    /* The panel whose actions the console shows (nullptr before the first frame ends). */
    services::LunarPanel* TopPanel() const;
    services::LunarPanel& MainPanel() { return *_mainPanel; }

    /* Clears the main camera to the colour of `hex` (nothing when it is no colour). */
    void SetCamBg(const std::string& hex);

    /* The platform console the actions are registered in. */
    platform::DebugConsole* Console() const { return _console; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildMainPanel();
    void AddCurrency(double mantissa, int exponent);
    void JumpLevel(int delta);
    void ImportPrefs();
    void ChangePanel(services::LunarPanel* push);
    void ShowTop(bool shown);

    platform::DebugConsole* _console = nullptr;
    bool _enabled = false;
    std::unique_ptr<services::LunarPanel> _mainPanel;
    std::vector<services::LunarPanel*> _panelStack;
};

/* Adds the console to a game scene (on an object "MeroDebugConsole"); the platform console is
   the scene's, else one the scene owns. */
MeroDebugConsole* InstallDebugConsole(platform::Scene& scene);

/* The testers' tools of a game scene with an interface: the console with its overlay, the
   camera switchboard and the camera editor (under the screen registry's canvas parent,
   hidden). */
MeroDebugConsole* InstallDebugTools(platform::Scene& scene);

}  // namespace carlot::game

#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"

namespace carlot::platform {
class DebugConsole;
}

namespace carlot::platform::ui {

class Button;
class TextLabel;

/* The debug console on screen, over everything: the top panel's actions as buttons, the
   variables with their values (a tap on an integer adds one, on an enumeration takes the next
   name, on a text takes the clipboard's text) and the newest log lines, errors in red. Opened
   and closed by holding the screen's top-left corner for a second and a half (any pointer:
   mouse, touch) or by `DebugConsole::Toggle` (the desktop's console key); only while the
   console is enabled. */
class ConsoleOverlay : public Component {
public:
    static constexpr int kActionRows = 14;
    static constexpr int kVariableRows = 4;
    static constexpr int kLogRows = 10;
    /* Corner size in screen pixels and the hold that toggles the console. */
    static constexpr float kCornerPixels = 90.0f;
    static constexpr float kHoldSeconds = 1.5f;

    /* Runs the action on row `row` (a press of its button). */
    void PressAction(int row);
    /* Changes the variable on row `row` (a press of its button). */
    void PressVariable(int row);

protected:
    void Awake() override;
    void Update() override;

private:
    DebugConsole* Console() const;
    void Refresh();
    void WatchCorner();
    GameObject* Row(GameObject* parent, const std::string& name, float y, float height,
                    Button** button, TextLabel** label);

    Handle<GameObject> _root;
    std::vector<Handle<GameObject>> _actionRows;
    std::vector<Handle<TextLabel>> _actionLabels;
    std::vector<Handle<GameObject>> _variableRows;
    std::vector<Handle<TextLabel>> _variableLabels;
    std::vector<Handle<TextLabel>> _logLabels;
    std::vector<std::string> _shownActions;
    float _cornerHeld = 0.0f;
    bool _cornerUsed = false;
};

/* Adds the overlay to a scene with the interface system. */
ConsoleOverlay* InstallConsoleOverlay(Scene& scene);

}  // namespace carlot::platform::ui

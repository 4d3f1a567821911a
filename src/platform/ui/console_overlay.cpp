/*
 * Builds the on-screen debug panel once, hidden, and then keeps it in step with the console
 * service by polling. Awake creates a fixed pool of action, variable and log rows; Update watches
 * the corner hold, shows or hides the panel to match the console's open state and, while it is
 * open, has Refresh copy the current data into those rows. No rows are created or destroyed after
 * Awake, only shown, hidden or given new text. Button presses come back as row numbers, which are
 * checked against the lists before use.
 */
#include "platform/ui/console_overlay.h"

#include <algorithm>

#include "platform/clipboard.h"
#include "platform/debug_console.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform::ui {

namespace {

constexpr Color kText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kWarning{1.0f, 0.78f, 0.24f, 1.0f};
constexpr Color kError{1.0f, 0.42f, 0.42f, 1.0f};

/* An element pinned to the top-left of its parent at (x, -y) with this size. */
RectTransform& Place(GameObject& object, float x, float y, float width, float height) {
    // Anchors and pivot all sit on the top-left corner, so the position is the offset between the
    // two corners. Callers give y as a distance down from the top.
    RectTransform& rect = EnsureRectTransform(object);
    rect.SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect.SetPivot({0.0f, 1.0f});
    rect.SetSizeDelta({width, height});
    rect.SetAnchoredPosition({x, -y});
    return rect;
}

TextLabel* Label(Scene& scene, GameObject* parent, const std::string& name, float size,
                 HorizontalAlign align) {
    GameObject* object = scene.CreateObject(name, parent);
    RectTransform& rect = EnsureRectTransform(*object);
    // The label stretches with its parent and stays 24 units narrower, so long text keeps clear of
    // the rounded ends.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({-24.0f, 0.0f});
    auto* label = object->AddComponent<TextLabel>();
    label->SetFontSize(size);
    label->SetAlignment(align, VerticalAlign::Middle);
    label->SetWrap(false);
    // Names, values and log lines are arbitrary text, so markup in them has to appear as typed.
    label->SetRichText(false);
    label->SetAutoSize(true, 16.0f, size);
    // The label covers its button; as a raycast target it would stand between the touch and the
    // button's own image.
    label->SetRaycastTarget(false);
    label->SetColor(kText);
    return label;
}

}  // namespace

// Looks the service up on each call instead of keeping a pointer. The result may be null, which
// callers check, except Refresh, which runs only after Update has found an open console.
DebugConsole* ConsoleOverlay::Console() const {
    return GetScene().GetService<DebugConsole>();
}

// Builds one full-width button row and hands its button and label back through the two out
// pointers, both of which must be valid.
GameObject* ConsoleOverlay::Row(GameObject* parent, const std::string& name, float y, float height,
                                Button** button, TextLabel** label) {
    Scene& scene = GetScene();
    GameObject* row = scene.CreateObject(name, parent);
    Place(*row, 0.0f, y, 0.0f, height);
    RectTransform& rect = EnsureRectTransform(*row);
    // Place gave the row its pivot and offset with zero width; stretching the anchors from left to
    // right afterwards makes it as wide as its parent while the height stays fixed.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, height});
    auto* image = row->AddComponent<Image>();
    image->SetShape(ImageShape::RoundedRect);
    image->SetRadius(18.0f);
    image->SetColor({0.18f, 0.23f, 0.35f, 1.0f});
    *button = row->AddComponent<Button>();
    *label = Label(scene, row, "Text", 34.0f, HorizontalAlign::Left);
    return row;
}

// The panel hangs on a child object, so hiding it leaves this component's own object active and
// Update can go on watching for the console to open.
void ConsoleOverlay::Awake() {
    Scene& scene = GetScene();
    GameObject* root = scene.CreateObject("DebugConsole", &GetGameObject());
    root->AddComponent<Canvas>()->SetSortOrder(2000);
    // With the scaler's default 1080 x 1920 reference and width-only match, the sizes below are in
    // units of a 1080-wide screen. The variables column, for example, ends at 660 + 390 = 1050, 30
    // short of the right edge.
    root->AddComponent<CanvasScaler>();
    root->AddComponent<CanvasGroup>();
    _root = root;

    GameObject* backdrop = scene.CreateObject("Backdrop", root);
    EnsureRectTransform(*backdrop).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    backdrop->AddComponent<Image>()->SetColor({0.04f, 0.07f, 0.12f, 0.92f});

    GameObject* title = scene.CreateObject("Title", root);
    Place(*title, 30.0f, 60.0f, 700.0f, 90.0f);
    Label(scene, title, "Text", 56.0f, HorizontalAlign::Left)->SetText("Debug console");

    GameObject* close = scene.CreateObject("Close", root);
    RectTransform& closeRect = Place(*close, 0.0f, 50.0f, 150.0f, 110.0f);
    // Moves the button from Place's top-left layout to the top-right corner: with anchor and pivot
    // on the right, a negative x leads inwards.
    closeRect.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    closeRect.SetPivot({1.0f, 1.0f});
    closeRect.SetAnchoredPosition({-30.0f, -50.0f});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->SetShape(ImageShape::Pill);
    closeImage->SetColor({0.9f, 0.28f, 0.3f, 1.0f});
    close->AddComponent<Button>()->onClick.Add(this, [this] {
        if (DebugConsole* console = Console()) {
            console->SetOpen(false);
        }
    });
    Label(scene, close, "Text", 40.0f, HorizontalAlign::Center)->SetText("Close");

    GameObject* actions = scene.CreateObject("Actions", root);
    // Rows are 84 apart and 76 high, which leaves a gap of 8; 14 rows take 1176 units.
    Place(*actions, 30.0f, 190.0f, 600.0f, kActionRows * 84.0f);
    for (int i = 0; i < kActionRows; ++i) {
        Button* button = nullptr;
        TextLabel* label = nullptr;
        GameObject* row =
            Row(actions, "Action" + std::to_string(i), i * 84.0f, 76.0f, &button, &label);
        // The row number is captured by value, because the loop variable no longer exists when the
        // button is pressed.
        button->onClick.Add(
            this, [this, i] { PressAction(i); }, i + 1);
        _actionRows.emplace_back(row);
        _actionLabels.emplace_back(label);
    }

    GameObject* variables = scene.CreateObject("Variables", root);
    Place(*variables, 660.0f, 190.0f, 390.0f, kVariableRows * 130.0f);
    for (int i = 0; i < kVariableRows; ++i) {
        Button* button = nullptr;
        TextLabel* label = nullptr;
        GameObject* row =
            Row(variables, "Variable" + std::to_string(i), i * 130.0f, 120.0f, &button, &label);
        button->onClick.Add(
            this, [this, i] { PressVariable(i); }, 100 + i);
        // Label switches wrapping off; a variable's name and value together may need more than one
        // line.
        label->SetWrap(true);
        _variableRows.emplace_back(row);
        _variableLabels.emplace_back(label);
    }

    GameObject* log = scene.CreateObject("Log", root);
    RectTransform& logRect = EnsureRectTransform(*log);
    // The log hangs on the bottom edge instead of the top: 10 lines of 44 make 440 units, starting
    // 40 above the edge.
    logRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    logRect.SetPivot({0.5f, 0.0f});
    logRect.SetSizeDelta({-60.0f, kLogRows * 44.0f});
    logRect.SetAnchoredPosition({0.0f, 40.0f});
    for (int i = 0; i < kLogRows; ++i) {
        GameObject* line = scene.CreateObject("Line" + std::to_string(i), log);
        Place(*line, 0.0f, i * 44.0f, 0.0f, 44.0f);
        RectTransform& rect = EnsureRectTransform(*line);
        rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
        rect.SetSizeDelta({0.0f, 44.0f});
        _logLabels.emplace_back(Label(scene, line, "Text", 28.0f, HorizontalAlign::Left));
    }
    // Hidden only once the whole tree is built; Update shows it when the console opens.
    root->SetActive(false);
}

// Adds up how long the pointer has stayed in the corner and toggles the console once per hold.
void ConsoleOverlay::WatchCorner() {
    auto* system = GetScene().GetService<UiSystem>();
    DebugConsole* console = Console();
    if (system == nullptr || console == nullptr) {
        return;
    }
    const PointerInput& pointer = system->Pointer();
    const ScreenSize screen = system->Screen();
    const glm::vec2 at = pointer.Position();
    // Screen y points up, so the top edge is at the full height: on a 1920-pixel-high screen the
    // corner is x up to 90 and y from 1830.
    const bool inCorner =
        at.x <= kCornerPixels && at.y >= static_cast<float>(screen.height) - kCornerPixels;
    // Lifting the pointer or sliding out of the corner clears both the time and the latch, so the
    // next hold starts from zero.
    if (!pointer.PointerHeld() || !inCorner) {
        _cornerHeld = 0.0f;
        _cornerUsed = false;
        return;
    }
    // Unscaled time lets the hold work while the game's clock is slowed or stopped.
    _cornerHeld += GetScene().GetTime().unscaledDeltaTime;
    // The latch is needed because the time stays above the limit while the pointer is held;
    // without it the console would toggle again on each following frame.
    if (!_cornerUsed && _cornerHeld >= kHoldSeconds) {
        _cornerUsed = true;
        console->Toggle();
    }
}

void ConsoleOverlay::Update() {
    // Runs before the open state is read, so a toggle made here can take effect in the same frame.
    WatchCorner();
    DebugConsole* console = Console();
    GameObject* root = _root.Get();
    if (root == nullptr) {
        return;
    }
    // A missing console counts as closed. A true value also guarantees the non-null console that
    // Refresh dereferences.
    const bool open = console != nullptr && console->IsOpen();
    if (root->IsActiveSelf() != open) {
        root->SetActive(open);
    }
    if (open) {
        Refresh();
    }
}

// Brings the rows up to date by comparing first and writing only what differs, so a frame in which
// nothing changed sets nothing.
void ConsoleOverlay::Refresh() {
    const DebugConsole& console = *Console();
    // The names are kept so that a press runs the action the player saw on the button, even if the
    // console's list has changed since.
    _shownActions.clear();
    for (const DebugConsole::Action& action : console.Actions()) {
        _shownActions.push_back(action.name);
    }
    for (int i = 0; i < kActionRows; ++i) {
        // Rows past the end of the list are hidden: with 5 actions, rows 0 to 4 show and 5 to 13
        // do not.
        const bool shown = i < static_cast<int>(_shownActions.size());
        if (GameObject* row = _actionRows[static_cast<size_t>(i)].Get()) {
            if (row->IsActiveSelf() != shown) {
                row->SetActive(shown);
            }
        }
        TextLabel* label = _actionLabels[static_cast<size_t>(i)].Get();
        if (shown && label != nullptr && label->Text() != _shownActions[static_cast<size_t>(i)]) {
            label->SetText(_shownActions[static_cast<size_t>(i)]);
        }
    }
    const auto& variables = console.Variables();
    for (int i = 0; i < kVariableRows; ++i) {
        const bool shown = i < static_cast<int>(variables.size());
        if (GameObject* row = _variableRows[static_cast<size_t>(i)].Get()) {
            if (row->IsActiveSelf() != shown) {
                row->SetActive(shown);
            }
        }
        TextLabel* label = _variableLabels[static_cast<size_t>(i)].Get();
        if (!shown || label == nullptr) {
            continue;
        }
        const DebugConsole::Variable& v = variables[static_cast<size_t>(i)];
        // A value over 24 bytes is cut to its first 21 plus three dots, 24 again; one of exactly
        // 24 stays whole.
        std::string value = v.value.size() > 24 ? v.value.substr(0, 21) + "..." : v.value;
        const std::string text = v.name + ": " + (value.empty() ? "(empty)" : value);
        if (label->Text() != text) {
            label->SetText(text);
        }
    }
    const auto& lines = console.Lines();
    // Picks the newest lines, oldest of them on top: with 25 lines the rows show 15 to 24. With
    // only 3, first is 0 and rows 3 to 9 are blank.
    const size_t first = lines.size() > kLogRows ? lines.size() - kLogRows : 0;
    for (int i = 0; i < kLogRows; ++i) {
        TextLabel* label = _logLabels[static_cast<size_t>(i)].Get();
        if (label == nullptr) {
            continue;
        }
        const size_t index = first + static_cast<size_t>(i);
        const bool shown = index < lines.size();
        const std::string text = shown ? lines[index].text : std::string();
        if (label->Text() != text) {
            label->SetText(text);
            const LogLevel level = shown ? lines[index].level : LogLevel::Info;
            label->SetColor(level == LogLevel::Error     ? kError
                            : level == LogLevel::Warning ? kWarning
                                                         : kText);
        }
    }
}

// Runs the action by name, not by position; a row number outside the last refreshed list is
// ignored.
void ConsoleOverlay::PressAction(int row) {
    DebugConsole* console = Console();
    if (console == nullptr || row < 0 || row >= static_cast<int>(_shownActions.size())) {
        return;
    }
    // A copy: the action may switch the panel and so the list.
    const std::string name = _shownActions[static_cast<size_t>(row)];
    console->RunAction(name);
}

// Reads the console's live variables instead of a kept list, so the row is checked against their
// current number.
void ConsoleOverlay::PressVariable(int row) {
    DebugConsole* console = Console();
    if (console == nullptr || row < 0 || row >= static_cast<int>(console->Variables().size())) {
        return;
    }
    // Copied, since SetVariable below changes the console's data while the name and options are
    // still in use.
    const DebugConsole::Variable v = console->Variables()[static_cast<size_t>(row)];
    switch (v.type) {
        case DebugConsole::VariableType::Integer:
            console->SetVariable(v.name, std::to_string(console->GetInteger(v.name) + 1));
            break;
        case DebugConsole::VariableType::Enumeration: {
            auto it = std::find(v.options.begin(), v.options.end(), v.value);
            // Steps to the next option and wraps round: of three, index 2 leads to (2 + 1) % 3 =
            // 0. A value not among the options starts at the first. The remainder is taken only
            // after a match, so an empty list never divides by zero.
            const size_t next =
                it == v.options.end()
                    ? 0
                    : (static_cast<size_t>(it - v.options.begin()) + 1) % v.options.size();
            if (!v.options.empty()) {
                console->SetVariable(v.name, v.options[next]);
            }
            break;
        }
        case DebugConsole::VariableType::Text:
            // Without a clipboard service the variable keeps its value.
            if (const auto* clipboard = GetScene().GetService<IClipboard>()) {
                console->SetVariable(v.name, clipboard->GetText());
            }
            break;
    }
}

ConsoleOverlay* InstallConsoleOverlay(Scene& scene) {
    return scene.CreateObject("ConsoleOverlay")->AddComponent<ConsoleOverlay>();
}

}  // namespace carlot::platform::ui

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace carlot::platform {

/* The on-device console for testers: the log lines it lets through, the named actions the game
   registers and the typed variables some actions read. A scene service; what it shows is drawn
   by an overlay that reads it. While disabled it keeps only warnings and errors and runs no
   action; enabled, every line passes. */
class DebugConsole {
public:
    /* Lines kept; the oldest go first. */
    static constexpr size_t kMaxLines = 400;

    enum class VariableType { Integer, Text, Enumeration };

    struct Action {
        std::string name;
        std::function<void()> callback;
    };

    struct Variable {
        std::string name;
        VariableType type = VariableType::Text;
        std::string value;
        /* The names an enumeration may take. */
        std::vector<std::string> options;
    };

    /* Listens to the engine's log while it lives. */
    DebugConsole();
    ~DebugConsole();
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    void SetEnabled(bool enabled);
    bool IsEnabled() const { return _enabled; }
    /* Set by a front-end started for testing (the desktop's `--console`): the game then enables
       the console whatever its remote settings say. */
    void SetForced(bool forced) { _forced = forced; }
    bool IsForced() const { return _forced; }

    // ---- log ----
    /* Keeps the line when the filter lets it through (everything while enabled, else warnings
       and errors only). */
    void Append(const LogLine& line);
    const std::deque<LogLine>& Lines() const { return _lines; }
    void ClearLines() { _lines.clear(); }
    /* The kept lines whose text contains `filter` (case-insensitive; empty: all). */
    std::vector<const LogLine*> FilteredLines(std::string_view filter) const;

    // ---- actions ----
    /* Adds the action at the end, or replaces the callback of the one of that name. */
    void RegisterAction(const std::string& name, std::function<void()> callback);
    void UnregisterAction(std::string_view name);
    void UnregisterAllActions();
    const std::vector<Action>& Actions() const { return _actions; }
    /* Runs the named action; false when the console is disabled or has none of that name. */
    bool RunAction(std::string_view name);

    // ---- variables ----
    void RegisterInteger(const std::string& name, int value);
    void RegisterText(const std::string& name, std::string value);
    void RegisterEnumeration(const std::string& name, std::vector<std::string> options,
                             const std::string& value);
    const std::vector<Variable>& Variables() const { return _variables; }
    const Variable* FindVariable(std::string_view name) const;
    /* Sets a variable from text; false (value kept) when there is none of that name, an
       integer gets no whole number or an enumeration a name it has not. */
    bool SetVariable(std::string_view name, const std::string& value);
    int GetInteger(std::string_view name, int fallback = 0) const;
    std::string GetText(std::string_view name) const;

    // ---- overlay ----
    /* The overlay is open (only while enabled). */
    bool IsOpen() const { return _open && _enabled; }
    void SetOpen(bool open) { _open = open; }
    void Toggle() { SetOpen(!_open); }
    /* The overlay's options page (the log filter and the level of lines kept). */
    bool IsOptionsOpen() const { return _optionsOpen; }
    void SetOptionsOpen(bool open) { _optionsOpen = open; }

private:
    Variable* Find(std::string_view name);
    void Register(Variable variable);

    bool _enabled = false;
    bool _forced = false;
    bool _open = false;
    bool _optionsOpen = false;
    int _sink = -1;
    std::deque<LogLine> _lines;
    std::vector<Action> _actions;
    std::vector<Variable> _variables;
};

/* A whole number in text ("-12"), or nothing (blanks, signs alone, other characters, out of
   range). */
std::optional<int> ParseConsoleInteger(std::string_view text);

}  // namespace carlot::platform

/*
 * Collects log lines and offers named actions and variables to a debug panel. A sink registered
 * with the log for the console's lifetime feeds Append, which keeps a bounded history that
 * FilteredLines searches. Variables of every type are stored as text: SetVariable checks new text
 * against the type, and the getters read it back. The enabled switch governs RunAction and the
 * keeping of Info lines, but not registration or variables.
 */
#include "platform/debug_console.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace carlot::platform {

namespace {

char Lower(char c) {
    // std::tolower is undefined for negative values other than EOF, which a signed char can hold,
    // hence the cast to unsigned char.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
    // An empty filter matches every line.
    if (part.empty()) {
        return true;
    }
    const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(),
                                   [](char a, char b) { return Lower(a) == Lower(b); });
    return found != text.end();
}

}  // namespace

std::optional<int> ParseConsoleInteger(std::string_view text) {
    // std::from_chars does not accept a leading plus, so it is removed first.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed: "12" passes and "12a" does not. A number too large for int
    // is reported through the error code.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

DebugConsole::DebugConsole() {
    // The sink captures this console, so the destructor must remove it before the object goes
    // away.
    _sink = Log::AddSink([this](const LogLine& line) { Append(line); });
}

DebugConsole::~DebugConsole() {
    Log::RemoveSink(_sink);
}

void DebugConsole::SetEnabled(bool enabled) {
    _enabled = enabled;
}

void DebugConsole::Append(const LogLine& line) {
    // While disabled, only Info lines are dropped, so more serious ones logged earlier can still
    // be read once the console is enabled.
    if (!_enabled && line.level == LogLevel::Info) {
        return;
    }
    _lines.push_back(line);
    // Drops the oldest lines first.
    while (_lines.size() > kMaxLines) {
        _lines.pop_front();
    }
}

// Returns pointers to the stored lines, oldest first. They are for immediate use: a later log line
// can make Append drop the one pointed to.
std::vector<const LogLine*> DebugConsole::FilteredLines(std::string_view filter) const {
    std::vector<const LogLine*> out;
    for (const LogLine& line : _lines) {
        if (ContainsIgnoringCase(line.text, filter)) {
            out.push_back(&line);
        }
    }
    return out;
}

// Registering a known name replaces its callback and keeps its place in the list.
void DebugConsole::RegisterAction(const std::string& name, std::function<void()> callback) {
    for (Action& action : _actions) {
        if (action.name == name) {
            action.callback = std::move(callback);
            return;
        }
    }
    _actions.push_back(Action{name, std::move(callback)});
}

void DebugConsole::UnregisterAction(std::string_view name) {
    std::erase_if(_actions, [name](const Action& a) { return a.name == name; });
}

void DebugConsole::UnregisterAllActions() {
    _actions.clear();
}

// Returns true when the action exists, even if its callback is empty; false means the console is
// disabled or the name unknown.
bool DebugConsole::RunAction(std::string_view name) {
    if (!_enabled) {
        return false;
    }
    for (const Action& action : _actions) {
        if (action.name == name) {
            // A copy: the action may change the list (a panel switch re-registers).
            std::function<void()> callback = action.callback;
            if (callback) {
                callback();
            }
            return true;
        }
    }
    return false;
}

DebugConsole::Variable* DebugConsole::Find(std::string_view name) {
    for (Variable& v : _variables) {
        if (v.name == name) {
            return &v;
        }
    }
    return nullptr;
}

const DebugConsole::Variable* DebugConsole::FindVariable(std::string_view name) const {
    // Casting const away is harmless here because Find only searches and changes nothing.
    return const_cast<DebugConsole*>(this)->Find(name);
}

// A known name is replaced as a whole, with its type, value and options, but keeps its position.
void DebugConsole::Register(Variable variable) {
    if (Variable* existing = Find(variable.name)) {
        *existing = std::move(variable);
        return;
    }
    _variables.push_back(std::move(variable));
}

void DebugConsole::RegisterInteger(const std::string& name, int value) {
    Register(Variable{name, VariableType::Integer, std::to_string(value), {}});
}

void DebugConsole::RegisterText(const std::string& name, std::string value) {
    Register(Variable{name, VariableType::Text, std::move(value), {}});
}

void DebugConsole::RegisterEnumeration(const std::string& name, std::vector<std::string> options,
                                       const std::string& value) {
    Register(Variable{name, VariableType::Enumeration, value, std::move(options)});
}

// A refused value leaves the variable as it was. Unknown names are refused too, never created.
bool DebugConsole::SetVariable(std::string_view name, const std::string& value) {
    Variable* variable = Find(name);
    if (variable == nullptr) {
        return false;
    }
    switch (variable->type) {
        case VariableType::Integer: {
            const std::optional<int> number = ParseConsoleInteger(value);
            if (!number) {
                return false;
            }
            // Stores the parsed number rather than the typed text, so "+07" is kept as "7".
            variable->value = std::to_string(*number);
            return true;
        }
        case VariableType::Enumeration:
            // The value must equal one of the options exactly, including case.
            if (std::find(variable->options.begin(), variable->options.end(), value) ==
                variable->options.end()) {
                return false;
            }
            variable->value = value;
            return true;
        case VariableType::Text:
            variable->value = value;
            return true;
    }
    return false;
}

// The fallback covers an unknown name, a variable of another type, and text that does not parse.
int DebugConsole::GetInteger(std::string_view name, int fallback) const {
    const Variable* variable = FindVariable(name);
    if (variable == nullptr || variable->type != VariableType::Integer) {
        return fallback;
    }
    return ParseConsoleInteger(variable->value).value_or(fallback);
}

// Works for every variable type, since values are kept as text; an unknown name gives an empty
// string.
std::string DebugConsole::GetText(std::string_view name) const {
    const Variable* variable = FindVariable(name);
    return variable != nullptr ? variable->value : std::string();
}

}  // namespace carlot::platform

#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "platform/object.h"

namespace carlot::services {

/* A logger for one of the game's services: every line carries the service's name in brackets
   ("[MeroPrefAdapter] ..."), and a disabled logger writes nothing. */
class ULogger {
public:
    ULogger(std::string prefix, bool isEnabled)
        : _prefix(std::move(prefix)), _isEnabled(isEnabled) {}

    /* `context`, when given, is the scene object (or component) the line is about; its name is
       shown after the message. */
    void Log(std::string_view message, const platform::Object* context = nullptr) const;
    void LogWarning(std::string_view message, const platform::Object* context = nullptr) const;
    void LogError(std::string_view message, const platform::Object* context = nullptr) const;
    /* The exception's message as an error line, then the exception itself (its type and
       message). */
    void LogException(const std::exception& exception,
                      const platform::Object* context = nullptr) const;

    const std::string& Prefix() const { return _prefix; }
    bool IsEnabled() const { return _isEnabled; }
    void SetEnabled(bool enabled) { _isEnabled = enabled; }

private:
    std::string Line(std::string_view message, const platform::Object* context) const;

    std::string _prefix;
    bool _isEnabled;
};

}  // namespace carlot::services

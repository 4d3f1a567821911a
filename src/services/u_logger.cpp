/*
 * Formats a service's messages and passes them to the platform log at the matching level. Line
 * builds the text for all the logging methods, adding the prefix and, where there is one, the name
 * of the scene object. The enabled flag is tested before any text is built, so a disabled logger
 * does no formatting.
 */
#include "services/u_logger.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::services {
namespace {

// The name of the object a line is about, or "" for objects without one.
std::string ContextName(const platform::Object* context) {
    if (const auto* object = dynamic_cast<const platform::GameObject*>(context)) {
        return object->GetName();
    }
    // A component is shown under the name of the game object it belongs to.
    if (const auto* component = dynamic_cast<const platform::Component*>(context)) {
        return component->GetGameObject().GetName();
    }
    return "";
}

// typeid on a reference gives the thrown class, not std::exception. The readable name comes in a
// malloc'ed buffer, hence std::free as the deleter; if the conversion fails, the raw name is used.
std::string DynamicTypeName(const std::exception& exception) {
    const char* mangled = typeid(exception).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

}  // namespace

// With prefix "Shop", message "open" and an object named "Door" this gives "[Shop] open (Door)". A
// context with an empty name adds no brackets.
std::string ULogger::Line(std::string_view message, const platform::Object* context) const {
    std::string line = "[" + _prefix + "] ";
    line += message;
    if (context != nullptr) {
        const std::string name = ContextName(context);
        if (!name.empty()) {
            line += " (" + name + ")";
        }
    }
    return line;
}

void ULogger::Log(std::string_view message, const platform::Object* context) const {
    if (_isEnabled) {
        platform::Log::Info(Line(message, context));
    }
}

void ULogger::LogWarning(std::string_view message, const platform::Object* context) const {
    if (_isEnabled) {
        platform::Log::Warning(Line(message, context));
    }
}

void ULogger::LogError(std::string_view message, const platform::Object* context) const {
    if (_isEnabled) {
        platform::Log::Error(Line(message, context));
    }
}

void ULogger::LogException(const std::exception& exception, const platform::Object* context) const {
    if (!_isEnabled) {
        return;
    }
    platform::Log::Error(Line(exception.what(), context));
    platform::Log::Error(DynamicTypeName(exception) + ": " + exception.what());
}

}  // namespace carlot::services

#pragma once

#include <string_view>

#include "platform/notification.h"
#include "platform/scene.h"

namespace carlot::foundation {

/* The scene's service of contract `Port`, else the scene's own silent `Null` object of it (made
   on first use, one per scene), so a caller never tests for absence. */
template <class Port, class Null>
Port& ServiceOr(platform::Scene& scene) {
    if (Port* service = scene.GetService<Port>()) {
        return *service;
    }
    return scene.Services().Ensure<Null>();
}

/* The scene's own notification named by `Tag` (a type that says what it is for), made on first
   use: a notice one game raises is heard only by listeners of that game. */
template <class Tag, class... Args>
platform::Notification<Args...>& SceneNotification(platform::Scene& scene) {
    struct Kept {
        platform::Notification<Args...> notification;
    };
    return scene.Services().Ensure<Kept>().notification;
}

/* Logs "UI Not Exist <typeName>" as an error, once per screen type and scene: the game asked
   for a screen the scene has none of (headless runs have no screens) and goes on without it. */
void ReportMissingScreen(platform::Scene& scene, std::string_view typeName);

/* The screen service of contract `Port`, else the scene's silent `Null` object with the
   missing screen reported once. */
template <class Port, class Null>
Port& ScreenOr(platform::Scene& scene, std::string_view typeName) {
    if (Port* screen = scene.GetService<Port>()) {
        return *screen;
    }
    ReportMissingScreen(scene, typeName);
    return scene.Services().Ensure<Null>();
}

}  // namespace carlot::foundation

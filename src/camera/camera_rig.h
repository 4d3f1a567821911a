#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/json.h"

namespace carlot::platform {
class GameObject;
class Scene;
class Resources;
}  // namespace carlot::platform

namespace carlot::camera {

/* How the game camera looks at the lot (data "camera.json"): its visible width, how steeply it
   looks down, how high it flies and where across the lot, its sky colour and the view
   rectangle's paddings. */
struct CameraRigData {
    float targetWidth = 25.0f;
    /* Degrees below the horizon. */
    float pitch = 50.0f;
    float height = 18.8f;
    float x = 2.5f;
    glm::vec4 background{0.56f, 0.82f, 0.93f, 1.0f};
    glm::vec2 horizontalPadding{60.0f, 60.0f};
    glm::vec2 verticalPadding{220.0f, 260.0f};
};

inline constexpr const char* kCameraRigFile = "camera.json";

/* Reads the rig; on bad input returns false with `error` ("camera.json: <key>: <problem>"). */
bool ReadCameraRig(const platform::Json& json, CameraRigData& out, std::string& error);

/* The game camera: an orthographic camera looking down at the lot from the rig's height and
   angle, with the idle scroll, the view queries and the visible width. Its z is the scroll
   position. */
platform::GameObject* BuildGameCamera(platform::Scene& scene, const CameraRigData& rig);
/* The same with the rig of the data folder (the defaults when it has none, an error logged
   when it is malformed). */
platform::GameObject* BuildGameCamera(platform::Scene& scene);

}  // namespace carlot::camera

/*
 * Turns the camera settings of the data folder into a finished game camera object. The overload
 * without a rig loads the file and passes it through ReadCameraRig, then hands the result, or the
 * defaults, to the overload that creates the object and its components. That second overload uses
 * the values as given, so a rig built by hand must already keep the ranges that ReadCameraRig
 * checks.
 */
#include "camera/camera_rig.h"

#include <glm/gtc/quaternion.hpp>

#include "camera/camera_controller.h"
#include "camera/camera_view_controller.h"
#include "platform/log.h"
#include "platform/render/mesh.h"
#include "platform/render/render_components.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace carlot::camera {

namespace {

bool ReadPair(const platform::Json& json, const char* key, glm::vec2& out, std::string& error) {
    auto it = json.find(key);
    // A missing key counts as success and leaves `out` as it was, which is how the defaults
    // survive in a partial file.
    if (it == json.end()) {
        return true;
    }
    // The order of the tests matters: the elements are indexed only once the value is known to be
    // an array of two.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        error = std::string(kCameraRigFile) + ": " + key + ": expected [a, b]";
        return false;
    }
    out = glm::vec2((*it)[0].get<float>(), (*it)[1].get<float>());
    return true;
}

}  // namespace

bool ReadCameraRig(const platform::Json& json, CameraRigData& out, std::string& error) {
    if (!json.is_object()) {
        error = std::string(kCameraRigFile) + ": expected an object";
        return false;
    }
    // Values are gathered in a local copy that starts from the defaults, so a failure at a later
    // key leaves `out` untouched.
    CameraRigData rig;
    // Each key is paired with a pointer to its field, so one check serves all four numbers. A key
    // that is present but null is an error, not a request for the default.
    for (auto [key, target] :
         {std::pair{"targetWidth", &rig.targetWidth}, std::pair{"pitch", &rig.pitch},
          std::pair{"height", &rig.height}, std::pair{"x", &rig.x}}) {
        if (json.contains(key)) {
            if (!json.at(key).is_number()) {
                error = std::string(kCameraRigFile) + ": " + key + ": expected a number";
                return false;
            }
            *target = json.at(key).get<float>();
        }
    }
    // A pitch of exactly 90 is accepted and looks straight down; 0 is refused. The width must be
    // positive because the orthographic size is computed from it.
    if (rig.targetWidth <= 0.0f || rig.pitch <= 0.0f || rig.pitch > 90.0f) {
        error = std::string(kCameraRigFile) +
                ": targetWidth must be above 0 and pitch between 0 and 90 degrees";
        return false;
    }
    if (json.contains("background")) {
        const platform::Json& bg = json.at("background");
        if (!bg.is_string() || !platform::ParseHexColor(bg.get<std::string>(), rig.background)) {
            error = std::string(kCameraRigFile) + ": background: expected \"#rrggbb\"";
            return false;
        }
    }
    // Reading stops at the first bad pair, so `error` names that one.
    if (!ReadPair(json, "horizontalPadding", rig.horizontalPadding, error) ||
        !ReadPair(json, "verticalPadding", rig.verticalPadding, error)) {
        return false;
    }
    out = rig;
    return true;
}

platform::GameObject* BuildGameCamera(platform::Scene& scene, const CameraRigData& rig) {
    platform::GameObject* object = scene.CreateObject("GameCamera");
    // The z of 0 is only a starting value: z is the scroll axis, and CameraController::Init sets
    // it when a run is loaded.
    object->SetPosition(glm::vec3(rig.x, rig.height, 0.0f));
    object->SetRotation(glm::angleAxis(glm::radians(rig.pitch), glm::vec3(1.0f, 0.0f, 0.0f)));
    auto* camera = object->AddComponent<platform::Camera>();
    camera->orthographic = true;
    // An orthographic view also takes in what lies behind the camera: the lower rows of a tall
    // screen (a phone's 20:9) look at ground in front of points below the grass, which a near
    // plane in front of the camera would cut away.
    camera->nearClipPlane = -60.0f;
    camera->farClipPlane = 200.0f;
    camera->backgroundColor = rig.background;
    auto* aspect = object->AddComponent<CameraAspectRatio>();
    aspect->targetWidth = rig.targetWidth;
    auto* view = object->AddComponent<CameraViewController>();
    view->m_horizontalPadding = rig.horizontalPadding;
    view->m_verticalPadding = rig.verticalPadding;
    object->AddComponent<CameraController>();
    return object;
}

platform::GameObject* BuildGameCamera(platform::Scene& scene) {
    CameraRigData rig;
    if (const platform::Resources* resources = scene.GetService<platform::Resources>();
        resources != nullptr && resources->Exists(kCameraRigFile)) {
        std::string error;
        std::optional<platform::Json> json = resources->LoadJson(kCameraRigFile, &error);
        // A failed load ends the test before `*json` is read. Both failures end in the same logged
        // message and the default rig, so a camera is built in either case.
        if (!json || !ReadCameraRig(*json, rig, error)) {
            platform::Log::Error(error + "; the camera uses its defaults.");
            rig = CameraRigData{};
        }
    }
    return BuildGameCamera(scene, rig);
}

}  // namespace carlot::camera

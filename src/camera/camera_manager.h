#pragma once

#include <vector>

#include <glm/vec4.hpp>

#include "foundation/singletons.h"
#include "platform/virtual_camera.h"

namespace carlot::camera {

/* The named virtual cameras of the switchboard. */
enum class MeroCameraType : int {
    Start = 0,
    InGame = 1,
    LevelEnd = 2,
    Camera_01 = 3,
    Camera_02 = 4,
    Camera_03 = 5,
    Camera_04 = 6,
};

/* One virtual camera of the switchboard, on the virtual camera's object. */
class VirtualCameraController : public platform::Component {
public:
    MeroCameraType m_cameraType = MeroCameraType::InGame;

    MeroCameraType GetCameraType() const { return m_cameraType; }
    /* The virtual camera follows and looks at `target`. */
    void SetFollowTarget(platform::GameObject* target);
    platform::VirtualCamera* GetVirtualCamera() const { return _camera.Get(); }

protected:
    /* Takes the virtual camera of its object (adds one when missing). */
    void Awake() override;

private:
    platform::Handle<platform::VirtualCamera> _camera;
};

/* The switchboard: one virtual camera at a time drives the main camera. The game's scrolling
   view does not go through it, and nothing in the game switches cameras; the camera editor of
   the debug console works on the current one. */
class CameraManager : public foundation::SceneSingleton<CameraManager> {
public:
    std::vector<platform::Handle<VirtualCameraController>> m_cameras;

    /* The first camera of that type becomes the current one (none: nothing changes). */
    void SetCamera(MeroCameraType type);
    /* The same with the switchboard's own object off during the switch. */
    void ForceSetCamera(MeroCameraType type);
    VirtualCameraController* GetCurrent() const { return _current.Get(); }

    /* The main camera clears to `colour`. */
    void SetSolidBackground(const glm::vec4& colour);
    /* Kept for the editor's buttons: the game has no sky box, the background stays. */
    void SetSkyboxBackground() {}

    /* The main camera's object (the scene's first camera), or nullptr. */
    platform::GameObject* MainCamera() const;

protected:
    /* Takes the main camera and switches every virtual camera off; with no cameras set, the
       scene's virtual cameras are its cameras. */
    void Awake() override;
    /* The current virtual camera's pose goes to the main camera. */
    void LateUpdate() override;

private:
    void Switch(MeroCameraType type);

    platform::Handle<VirtualCameraController> _current;
    platform::Handle<platform::GameObject> _camera;
};

/* Clears the scene's main camera (its first camera) to `colour`; false without a camera. */
bool SetMainCameraBackground(platform::Scene& scene, const glm::vec4& colour);

}  // namespace carlot::camera

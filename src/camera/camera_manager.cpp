/*
 * Keeps a set of virtual cameras, at most one of them current, and copies the current one's pose
 * onto the scene's main camera. Awake finds the main camera and turns the virtual ones off, Switch
 * picks one by type and turns it on, and LateUpdate carries its pose across. Until a switch has
 * succeeded, LateUpdate leaves the main camera where it is.
 */
#include "camera/camera_manager.h"

#include "platform/render/render_components.h"

namespace carlot::camera {

void VirtualCameraController::Awake() {
    _camera = GetGameObject().GetComponent<platform::VirtualCamera>();
    if (!_camera) {
        _camera = GetGameObject().AddComponent<platform::VirtualCamera>();
    }
}

void VirtualCameraController::SetFollowTarget(platform::GameObject* target) {
    if (platform::VirtualCamera* camera = _camera.Get()) {
        camera->SetFollowTarget(target);
    }
}

bool SetMainCameraBackground(platform::Scene& scene, const glm::vec4& colour) {
    auto* camera = scene.FindObjectOfType<platform::Camera>();
    if (camera == nullptr) {
        return false;
    }
    camera->backgroundColor = colour;
    return true;
}

void CameraManager::Awake() {
    if (auto* camera = GetScene().FindObjectOfType<platform::Camera>()) {
        _camera = &camera->GetGameObject();
    }
    // The scene is searched only when the list was not filled beforehand, so a preset list keeps
    // its own members and order. Order matters because Switch takes the first match.
    if (m_cameras.empty()) {
        for (VirtualCameraController* controller :
             GetScene().FindObjectsOfType<VirtualCameraController>(true)) {
            m_cameras.emplace_back(controller);
        }
    }
    for (const auto& controller : m_cameras) {
        if (VirtualCameraController* c = controller.Get()) {
            c->GetGameObject().SetActive(false);
        }
    }
}

platform::GameObject* CameraManager::MainCamera() const {
    return _camera.Get();
}

void CameraManager::Switch(MeroCameraType type) {
    VirtualCameraController* next = nullptr;
    for (const auto& controller : m_cameras) {
        VirtualCameraController* c = controller.Get();
        if (c != nullptr && c->GetCameraType() == type) {
            next = c;
            break;
        }
    }
    // The lookup comes before the current camera is turned off, so asking for a type that is not
    // in the list leaves the present view running.
    if (next == nullptr) {
        return;
    }
    if (VirtualCameraController* current = _current.Get()) {
        current->GetGameObject().SetActive(false);
    }
    _current = next;
    next->GetGameObject().SetActive(true);
}

void CameraManager::SetCamera(MeroCameraType type) {
    Switch(type);
}

void CameraManager::ForceSetCamera(MeroCameraType type) {
    // The object ends up active whatever its state was before, even when the switch found no
    // camera.
    GetGameObject().SetActive(false);
    Switch(type);
    GetGameObject().SetActive(true);
}

void CameraManager::SetSolidBackground(const glm::vec4& colour) {
    SetMainCameraBackground(GetScene(), colour);
}

void CameraManager::LateUpdate() {
    VirtualCameraController* current = _current.Get();
    platform::GameObject* main = _camera.Get();
    platform::VirtualCamera* virtualCamera =
        current != nullptr ? current->GetVirtualCamera() : nullptr;
    if (virtualCamera == nullptr || main == nullptr || !virtualCamera->IsLive()) {
        return;
    }
    // The pose is brought up to date before it is copied, otherwise the main camera would take
    // over an old one.
    virtualCamera->UpdatePose();
    main->SetPosition(virtualCamera->GetGameObject().GetPosition());
    main->SetRotation(virtualCamera->GetGameObject().GetRotation());
}

}  // namespace carlot::camera

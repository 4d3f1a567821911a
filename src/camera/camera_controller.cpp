/*
 * Turns vertical pointer drags into camera movement along z between two bounds, and lets the
 * camera glide on after release. Awake derives the scroll speed and registers the camera with the
 * scene's services; Update ignores input until Init has set the bounds. While dragging, Update
 * keeps a short list of recent moves, which FreeMove averages into the glide's target. Both drag
 * steps and glide steps raise OnCameraMoved.
 */
#include "camera/camera_controller.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "economy/economy_ui.h"
#include "platform/ui/ui_system.h"
#include "remote/remote_config_manager.h"

namespace carlot::camera {

namespace {

/* Whether a press lands on the interface: the screens' answer where they serve it, else the
   interface layer's own ray cast. */
bool PressIsOnInterface(platform::Scene& scene) {
    if (scene.GetService<economy::IPointerOverInterface>() != nullptr) {
        return economy::IsPointerOverUi(scene);
    }
    platform::ui::UiSystem* ui = scene.GetService<platform::ui::UiSystem>();
    return ui != nullptr && ui->IsPointerOverUIObject();
}

}  // namespace

void CameraController::Awake() {
    // A drag over the same fraction of the screen moves the camera as far on any screen.
    const platform::ui::UiSystem* ui = GetScene().GetService<platform::ui::UiSystem>();
    const float height =
        static_cast<float>(ui != nullptr ? ui->Screen().height : platform::ui::ScreenSize{}.height);
    const remote::RemoteConfigManager* remote = remote::RemoteConfigManager::Instance(GetScene());
    // Without a remote manager the speed is 0, and drags leave the camera where it is.
    const float speed =
        remote != nullptr ? remote->GetFloat(remote::RemoteKey::camera_scroll_speed) : 0.0f;
    // Scaled against a height of 1920: a screen 960 high doubles the speed, as the same fraction
    // of it covers half as many pixels.
    _scrollSpeed = speed * (1920.0f / height);
    GetScene().Services().Set<gameplay::ICameraRig>(this);
    GetScene().Services().Set<ui::ICameraMoves>(this);
}

void CameraController::OnDestroy() {
    // Cleared only while this camera is still the registered one, so destroying it cannot remove
    // another that has since taken its place.
    if (GetScene().GetService<gameplay::ICameraRig>() == this) {
        GetScene().Services().Set<gameplay::ICameraRig>(nullptr);
    }
    if (GetScene().GetService<ui::ICameraMoves>() == this) {
        GetScene().Services().Set<ui::ICameraMoves>(nullptr);
    }
}

// The bounds hold the lowest z in x and the highest in y; x must not exceed y, or the later clamps
// are undefined. The start point itself is not clamped.
void CameraController::Init(const glm::vec2& bounds, float startPoint) {
    _minPos = bounds.x;
    _maxPos = bounds.y;
    _previousMousePos = 0.0f;
    _lastMoves.clear();
    _initialized = true;
    SetZ(startPoint);
}

void CameraController::SetZ(float z) {
    platform::GameObject& object = GetGameObject();
    glm::vec3 position = object.GetPosition();
    position.z = z;
    object.SetPosition(position);
    OnCameraMoved.Raise();
}

void CameraController::Update() {
    if (!_initialized) {
        return;
    }
    platform::ui::UiSystem* ui = GetScene().GetService<platform::ui::UiSystem>();
    if (ui == nullptr) {
        return;
    }
    const platform::ui::PointerInput& pointer = ui->Pointer();
    const float pointerY = pointer.Position().y;
    if (pointer.PointerDown()) {
        // 1. A press over an interface element starts no drag and keeps a glide going.
        if (PressIsOnInterface(GetScene())) {
            // Returning before _dragActive is set means the held frames after this press move
            // nothing, once an earlier release has cleared it.
            return;
        }
        _dragActive = true;
        _glide.Kill();
    } else if (pointer.PointerHeld()) {
        // 2. Held: small movements accumulate until they pass the threshold.
        if (!_dragActive || std::abs(pointerY - _previousMousePos) < DragThreshold) {
            // Returning here leaves _previousMousePos alone, which is how small movements add up.
            // With a threshold of 5, steps of 3 and 3 move the camera on the second frame, by the
            // full 6.
            return;
        }
        const float z = GetGameObject().GetPosition().z;
        const float newZ = z + (pointerY - _previousMousePos) * _scrollSpeed * GetTime().deltaTime;
        // Drops the oldest move once the list is full, so the glide follows the end of the drag
        // and not its whole length.
        if (static_cast<int>(_lastMoves.size()) > LastMovesCount - 1) {
            _lastMoves.erase(_lastMoves.begin());
        }
        // Stores the move before clamping. With an upper bound of 10, going from 9.8 to 10.5
        // records 0.7 although the camera stops at 10.
        _lastMoves.push_back(newZ - z);
        SetZ(std::clamp(newZ, _minPos, _maxPos));
    } else if (pointer.PointerUp()) {
        // 3. Released: glide on.
        _dragActive = false;
        FreeMove();
        return;
    } else {
        return;
    }
    // 5. The position the next step is measured from.
    _previousMousePos = pointerY;
}

void CameraController::FreeMove() {
    if (_lastMoves.empty()) {
        return;
    }
    const float mean = std::accumulate(_lastMoves.begin(), _lastMoves.end(), 0.0f) /
                       static_cast<float>(_lastMoves.size());
    platform::GameObject& object = GetGameObject();
    const glm::vec3 position = object.GetPosition();
    const float target = std::clamp(position.z + mean * FreeMoveMultiplier, _minPos, _maxPos);
    // The tween's callbacks run on later frames, so they go through a handle and check that the
    // object still exists.
    platform::Handle<platform::GameObject> handle(&object);
    // The glide sets the position directly instead of through SetZ, so it has to raise
    // OnCameraMoved itself. The link to Life() matters because that callback captures this.
    _glide =
        GetScene()
            .Tweens()
            .To<glm::vec3>([handle]() { return handle ? handle->GetPosition() : glm::vec3(0.0f); },
                           [handle](glm::vec3 p) {
                               if (handle) {
                                   handle->SetPosition(p);
                               }
                           },
                           glm::vec3(position.x, position.y, target), FreeMoveDuration)
            .SetEase(platform::Ease::OutCubic)
            .SetLink(Life())
            .OnUpdate([this]() { OnCameraMoved.Raise(); });
    // Emptied so that the next release cannot glide on moves from this drag.
    _lastMoves.clear();
}

}  // namespace carlot::camera

/*
 * Lets the current virtual camera be moved and turned by dragging handles on a panel, with its
 * pose shown in labels. InGameCameraDragging passes pointer movement to the panel, whose slider
 * functions go through Move to change the follow offset, while Circle changes the rotation
 * directly. Show picks the camera to edit and disables the other canvases; Close enables those
 * again, so each Show should be ended by Close before the next one. Without a current virtual
 * camera the panel still opens, but the edits do nothing.
 */
#include "camera/lunar_camera_settings_canvas_controller.h"

#include <cstdio>

#include <glm/gtc/quaternion.hpp>

#include "camera/camera_manager.h"
#include "gameplay/game_manager.h"
#include "platform/ui/canvas.h"
#include "platform/virtual_camera.h"
#include "ui/screen_elements.h"

namespace carlot::camera {

void InGameCameraDragging::OnDrag(platform::ui::PointerEventData& data) {
    LunarCameraSettingsCanvasController* panel = cameraController.Get();
    if (panel == nullptr) {
        return;
    }
    // The circle test comes first, so `axis` has no effect on a turning handle.
    if (IsCircle) {
        panel->Circle(data.delta);
        return;
    }
    switch (axis) {
        case Axis::X:
            panel->LeftSliderFunc(data.delta.x);
            break;
        case Axis::Y:
            panel->RightSliderFunc(data.delta.y);
            break;
        case Axis::Z:
            // Forward movement has no direction of its own on the screen, so this handle uses the
            // vertical drag, as the Y handle does.
            panel->BotSliderFunc(data.delta.y);
            break;
    }
}

std::string LunarCameraSettingsCanvasController::VectorText(const glm::vec3& v) {
    char buffer[96];
    // For example, (1, 2.5, -3) becomes "(1.00, 2.50, -3.00)". snprintf stays within the buffer,
    // so an extremely long text would be cut short.
    std::snprintf(buffer, sizeof(buffer), "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buffer;
}

void LunarCameraSettingsCanvasController::Awake() {
    CanvasController::Awake();
    const platform::GameObject& self = GetGameObject();
    ui::BindElement(CloseButton, self, "CloseButton");
    ui::BindElement(SaveButton, self, "SaveButton");
    ui::BindElement(LoadButton, self, "LoadButton");
    ui::BindElement(ResetButton, self, "ResetButton");
    ui::BindElement(LeftSlider, self, "LeftSlider");
    ui::BindElement(RightSlider, self, "RightSlider");
    ui::BindElement(BotSlider, self, "BotSlider");
    ui::BindElement(PositionValueText, self, "PositionValueText");
    ui::BindElement(RotationValueText, self, "RotationValueText");
    struct HandleKind {
        const char* name;
        InGameCameraDragging::Axis axis;
        bool circle;
    };
    // Connects the layout's handles to this panel by name. A name the layout lacks is skipped, and
    // a handle that already has the drag component keeps it, with its settings overwritten here.
    for (const HandleKind& kind :
         {HandleKind{"XHandle", InGameCameraDragging::Axis::X, false},
          HandleKind{"YHandle", InGameCameraDragging::Axis::Y, false},
          HandleKind{"ZHandle", InGameCameraDragging::Axis::Z, false},
          HandleKind{"CircleHandle", InGameCameraDragging::Axis::X, true}}) {
        platform::GameObject* element = ui::FindElement(self, kind.name);
        if (element == nullptr) {
            continue;
        }
        auto* handle = element->GetComponent<InGameCameraDragging>();
        if (handle == nullptr) {
            handle = element->AddComponent<InGameCameraDragging>();
        }
        handle->cameraController = this;
        handle->axis = kind.axis;
        handle->IsCircle = kind.circle;
    }
    // Buttons are optional: one that was not bound gets no listener. The listener captures `this`,
    // so it must not be called after the panel is gone.
    auto listen = [this](platform::Handle<ui::MeroButton>& button,
                         void (LunarCameraSettingsCanvasController::*action)()) {
        if (ui::MeroButton* b = button.Get()) {
            b->AddListener([this, action] { (this->*action)(); }, true);
        }
    };
    listen(CloseButton, &LunarCameraSettingsCanvasController::Close);
    listen(SaveButton, &LunarCameraSettingsCanvasController::Save);
    listen(LoadButton, &LunarCameraSettingsCanvasController::Load);
    listen(ResetButton, &LunarCameraSettingsCanvasController::Reset);
    // Opened from the debug console only: hidden until then.
    SetShownAtOnce(false);
}

void LunarCameraSettingsCanvasController::ForgetPoseOnLevelChange() {
    const int level = gameplay::MeroGameManager::GetLevel();
    // A saved pose belongs to the level it was saved in. Clearing `_camSaved` also lets Show
    // record a new starting pose for the new level.
    if (level != _levelIndex) {
        _levelIndex = level;
        _camSaved = false;
        _position = glm::vec3(0.0f);
        _rotation = glm::vec3(0.0f);
    }
}

glm::vec3 LunarCameraSettingsCanvasController::Angles() const {
    const platform::GameObject* object = _currentVirtualCamTransform.Get();
    // glm works in radians, while the labels, the saved pose and Circle use degrees. SetAngles
    // does the reverse conversion.
    return object != nullptr ? glm::degrees(glm::eulerAngles(object->GetRotation()))
                             : glm::vec3(0.0f);
}

void LunarCameraSettingsCanvasController::SetAngles(const glm::vec3& degrees) {
    if (platform::GameObject* object = _currentVirtualCamTransform.Get()) {
        object->SetRotation(glm::quat(glm::radians(degrees)));
    }
}

void LunarCameraSettingsCanvasController::Show(std::function<void()> onComplete) {
    // This has to run before the `_camSaved` test below, or a pose saved in an earlier level would
    // keep that level's starting values in use.
    ForgetPoseOnLevelChange();
    // The handles are cleared first, so that nothing from the previous opening is edited when
    // there is no manager or no current camera now.
    _currentVirtualCam = nullptr;
    _currentVirtualCamTransform = nullptr;
    if (auto* cameras = GetScene().FindObjectOfType<CameraManager>()) {
        if (VirtualCameraController* current = cameras->GetCurrent()) {
            _currentVirtualCam = current->GetVirtualCamera();
            _currentVirtualCamTransform = &current->GetGameObject();
        }
    }
    // The starting values for Reset are taken at every opening until a pose is saved. After a save
    // they stay fixed for the rest of the level, so reopening the panel does not replace them with
    // an edited pose.
    if (platform::VirtualCamera* camera = _currentVirtualCam.Get(); camera && !_camSaved) {
        _firstPosition = camera->followOffset;
        _firstRotation = Angles();
    }
    _canvasList.clear();
    for (platform::ui::Canvas* canvas : GetScene().FindObjectsOfType<platform::ui::Canvas>(false)) {
        const std::string& name = canvas->GetGameObject().GetName();
        // Canvases that are already disabled are left out of the list, otherwise Close would
        // switch on screens that were off before. The panel's own canvas and the two named ones
        // stay enabled.
        if (canvas == GetCanvas() || !canvas->IsEnabled() || name == "SafeArea" ||
            name == "---UI---") {
            continue;
        }
        canvas->SetEnabled(false);
        _canvasList.emplace_back(canvas);
    }
    UpdateLabels();
    CanvasController::Show(std::move(onComplete));
}

void LunarCameraSettingsCanvasController::UpdateLabels() {
    const platform::GameObject* object = _currentVirtualCamTransform.Get();
    const std::string position = object != nullptr ? VectorText(object->GetPosition()) : "-";
    const std::string angles = object != nullptr ? VectorText(Angles()) : "-";
    if (ui::MeroTMP* label = PositionValueText.Get()) {
        label->SetText("Position " + position);
    }
    if (ui::MeroTMP* label = RotationValueText.Get()) {
        label->SetText("Rotation " + angles);
    }
}

void LunarCameraSettingsCanvasController::Move(const glm::vec3& step) {
    if (platform::VirtualCamera* camera = _currentVirtualCam.Get()) {
        // The step goes into the follow offset and not straight into the object's position.
        // UpdatePose then applies it at once, so that the labels refreshed below show the moved
        // camera.
        camera->followOffset += step;
        camera->UpdatePose();
    }
    UpdateLabels();
}

void LunarCameraSettingsCanvasController::LeftSliderFunc(float delta) {
    const platform::GameObject* object = _currentVirtualCamTransform.Get();
    if (object != nullptr) {
        // With the default Multiplier of 10, a drag of 100 pixels moves the camera 10 * 0.001 *
        // 100 = 1 unit. The axis is read from the object on every call, so the direction follows
        // any turn made with Circle.
        Move(Multiplier * 0.001f * delta * object->Right());
    }
}

void LunarCameraSettingsCanvasController::RightSliderFunc(float delta) {
    const platform::GameObject* object = _currentVirtualCamTransform.Get();
    if (object != nullptr) {
        Move(Multiplier * 0.001f * delta * object->Up());
    }
}

void LunarCameraSettingsCanvasController::BotSliderFunc(float delta) {
    const platform::GameObject* object = _currentVirtualCamTransform.Get();
    if (object != nullptr) {
        Move(Multiplier * 0.001f * delta * object->Forward());
    }
}

void LunarCameraSettingsCanvasController::Circle(glm::vec2 delta) {
    if (!_currentVirtualCamTransform) {
        return;
    }
    const float s = Multiplier * 0.001f;
    glm::vec3 angles = Angles();
    // A vertical drag changes the pitch and a horizontal one the yaw, the latter 1.5 times as
    // fast. With the default Multiplier, `s` is 0.01, so a drag of (10, 10) takes 0.5 degrees off
    // x and adds 0.75 to y.
    angles.x -= s * delta.y * 5.0f;
    angles.y += s * delta.x * 5.0f * 1.5f;
    SetAngles(angles);
    UpdateLabels();
}

void LunarCameraSettingsCanvasController::Close() {
    // Only the canvases that Show disabled are touched. Each handle is checked because a canvas
    // may have gone while the panel was open.
    for (const auto& canvas : _canvasList) {
        if (platform::ui::Canvas* c = canvas.Get()) {
            c->SetEnabled(true);
        }
    }
    _canvasList.clear();
    Hide();
}

void LunarCameraSettingsCanvasController::Save() {
    // Without a camera nothing is stored, and a pose saved earlier remains valid. A second save
    // replaces the first.
    if (const platform::GameObject* object = _currentVirtualCamTransform.Get()) {
        _position = object->GetPosition();
        _rotation = Angles();
        _camSaved = true;
    }
}

void LunarCameraSettingsCanvasController::Load() {
    platform::GameObject* object = _currentVirtualCamTransform.Get();
    // Does nothing until a pose has been saved in the level for which the panel was last opened.
    if (!_camSaved || object == nullptr) {
        return;
    }
    object->SetPosition(_position);
    SetAngles(_rotation);
    UpdateLabels();
}

// Needs no saved pose, unlike Load, and leaves a saved one in place, so Load still works after a
// reset.
void LunarCameraSettingsCanvasController::Reset() {
    platform::GameObject* object = _currentVirtualCamTransform.Get();
    if (object == nullptr) {
        return;
    }
    object->SetPosition(_firstPosition);
    SetAngles(_firstRotation);
    if (platform::VirtualCamera* camera = _currentVirtualCam.Get()) {
        camera->followOffset = _firstPosition;
    }
    UpdateLabels();
}

}  // namespace carlot::camera

#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/ui/pointer_events.h"
#include "ui/canvas_controller.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::platform {
class VirtualCamera;
}
namespace carlot::platform::ui {
class Canvas;
}

namespace carlot::camera {

class LunarCameraSettingsCanvasController;

/* A drag handle of the camera editor: dragging it moves the current virtual camera along one of
   its axes, or turns it (`IsCircle`). */
class InGameCameraDragging : public platform::Component, public platform::ui::IDragHandler {
public:
    enum class Axis { X, Y, Z };

    platform::Handle<LunarCameraSettingsCanvasController> cameraController;
    Axis axis = Axis::X;
    bool IsCircle = false;

    void OnDrag(platform::ui::PointerEventData& data) override;
};

/* The camera editor the debug console opens: drag handles that move and turn the current
   virtual camera, its position and angles, and a pose that can be saved, loaded back or reset
   to the one it had when the editor first opened. While open, the other screens are hidden.
   Its layout names `CloseButton`, `SaveButton`, `LoadButton`, `ResetButton`, the handle labels
   `LeftSlider`, `RightSlider`, `BotSlider`, the handles `XHandle`, `YHandle`, `ZHandle`,
   `CircleHandle`, and the labels `PositionValueText`, `RotationValueText`. */
class LunarCameraSettingsCanvasController : public ui::CanvasController {
public:
    platform::Handle<ui::MeroButton> CloseButton;
    platform::Handle<ui::MeroButton> SaveButton;
    platform::Handle<ui::MeroButton> LoadButton;
    platform::Handle<ui::MeroButton> ResetButton;
    platform::Handle<ui::MeroTMP> LeftSlider;
    platform::Handle<ui::MeroTMP> RightSlider;
    platform::Handle<ui::MeroTMP> BotSlider;
    platform::Handle<ui::MeroTMP> PositionValueText;
    platform::Handle<ui::MeroTMP> RotationValueText;
    /* Drag sensitivity. */
    float Multiplier = 10.0f;

    void Show() { Show({}); }
    void Show(std::function<void()> onComplete) override;

    /* Handle drags by their pointer movement. */
    void BotSliderFunc(float delta);    // along the camera's forward axis
    void RightSliderFunc(float delta);  // along its up axis
    void LeftSliderFunc(float delta);   // along its right axis
    void Circle(glm::vec2 delta);       // turns it

    void Close();
    void Save();
    void Load();
    void Reset();

    bool IsPoseSaved() const { return _camSaved; }
    /* The camera being edited (nullptr without a current virtual camera). */
    platform::VirtualCamera* Edited() const { return _currentVirtualCam.Get(); }

    /* "(x, y, z)" with two decimals. */
    static std::string VectorText(const glm::vec3& v);

protected:
    void Awake() override;

private:
    void UpdateLabels();
    void Move(const glm::vec3& step);
    void ForgetPoseOnLevelChange();
    glm::vec3 Angles() const;
    void SetAngles(const glm::vec3& degrees);

    platform::Handle<platform::GameObject> _currentVirtualCamTransform;
    platform::Handle<platform::VirtualCamera> _currentVirtualCam;
    int _levelIndex = 1;
    bool _camSaved = false;
    glm::vec3 _firstPosition{0.0f};
    glm::vec3 _firstRotation{0.0f};
    glm::vec3 _position{0.0f};
    glm::vec3 _rotation{0.0f};
    std::vector<platform::Handle<platform::ui::Canvas>> _canvasList;
};

}  // namespace carlot::camera

#pragma once

#include "platform/notification.h"

namespace carlot::ui {

/* The idle camera's moves as the interface follows them (`CameraController.OnCameraMoved`):
   raised after every move of the camera, by a drag, its glide or a run's start. A scene
   service of this type, registered by the camera; without one nothing on screen follows it. */
class ICameraMoves {
public:
    virtual ~ICameraMoves() = default;
    virtual platform::Notification<>& CameraMoved() = 0;
};

}  // namespace carlot::ui

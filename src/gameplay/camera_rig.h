#pragma once

#include <glm/vec2.hpp>

namespace carlot::gameplay {

/* The idle camera (`CameraController`) as the start-up sees it: placed for each run that starts.
   A scene service of this type, registered by the camera; a scene without one (headless runs)
   goes on without it, with an error line at every run start. */
class ICameraRig {
public:
    virtual ~ICameraRig() = default;
    /* Scroll bounds (least, greatest) and start position of the run's lot. */
    virtual void Init(const glm::vec2& bounds, float startPoint) = 0;
};

}  // namespace carlot::gameplay

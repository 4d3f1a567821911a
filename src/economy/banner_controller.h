#pragma once

#include <glm/vec2.hpp>

#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::economy {

/* The banner area at the bottom of the screen. The game keeps it invisible: it is set up at
   creation and `Show`/`Hide` leave it as it is. */
class BannerController : public platform::Component {
public:
    /* The banner area of the scene (the last one created), or nullptr. */
    static BannerController* Instance(platform::Scene& scene);

    /* The size of the interface rectangle behind the banner. */
    glm::vec2 BannerBackground{0.0f};
    /* Seconds a show or hide would take. */
    float AnimationDuration = 0.3f;

    void Show() {}
    void Hide() {}

    bool IsCanvasEnabled() const { return _canvasEnabled; }
    float Alpha() const { return _canvasGroupAlpha; }

protected:
    void Awake() override;

private:
    bool _canvasEnabled = false;
    float _canvasGroupAlpha = 1.0f;
};

}  // namespace carlot::economy

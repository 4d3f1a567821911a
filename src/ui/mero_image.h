#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/scene.h"
#include "platform/ui/graphic.h"

namespace carlot::ui {

/* The game's image: a fill amount and, for radial fills, separators between the segments. */
class MeroImage : public platform::ui::Image {
public:
    virtual void SetFillAmount(float amount) { Image::SetFillAmount(amount); }
    /* For a radial 360° fill only: `count` instances of the template under the image at its
       pivot, instance i turned by -360 / count * i degrees; returns them (none otherwise). */
    virtual std::vector<platform::GameObject*> InitSeparators(const std::string& templateName,
                                                              int count);
};

/* A bar that grows with its fill: the rectangle's size runs from `Min` (fill 0) to `Max`
   (fill 1). */
class MeroImageSizeDeltaFillBar : public MeroImage {
public:
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    void SetFillAmount(float amount) override;
};

}  // namespace carlot::ui

#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/graphic.h"

namespace carlot::ui {

/* The unlock price over every locked station's lock sign, in the cost text of the unlock popup,
   drawn on the canvas it sits on. It follows the signs on screen, changes with the price and
   goes as soon as the station is unlocked (its sign is no longer shown). One graphic draws
   every label, so the labels add nothing to the scene. */
class LockedPriceLabels final : public platform::ui::Graphic {
public:
    /* Height of the label over the sign's foot, metres. */
    static constexpr float kHeightOverSign = 2.2f;
    /* Letter size, in the canvas's reference units. */
    static constexpr float kFontSize = 44.0f;

    struct Label {
        std::string text;
        /* Screen pixels from the lower-left corner. */
        glm::vec2 screen{0.0f};
        bool operator==(const Label&) const = default;
    };

    /* The labels of the last frame. */
    const std::vector<Label>& Labels() const { return _labels; }

    void AppendQuads(const platform::ui::QuadContext& context,
                     std::vector<platform::ui::UiQuad>& out) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    std::vector<Label> _labels;
};

}  // namespace carlot::ui

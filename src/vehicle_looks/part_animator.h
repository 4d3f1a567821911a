#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/easing.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::vehicle_looks {

/* Something a part plays when it is added to a vehicle. */
class PartAnimator : public platform::Component {
public:
    virtual void PlayAnimation() = 0;
};

/* The assemble animation: each listed piece (the part itself or one of its children) flies in
   from an offset along its local direction while growing from nothing. */
class PartAssembleAnimator : public PartAnimator {
public:
    /* One piece: which object (-1 the animator's own, else its child at that index), where it
       flies in from (`m_localDirection` times `m_distance`), and when and how long it moves as
       fractions of `m_duration`. */
    struct AssembleConfig {
        int m_childIndex = -1;
        glm::vec3 m_localDirection{0.0f, 1.0f, 0.0f};
        float m_distance = 0.6f;
        float m_startTime = 0.0f;
        float m_duration = 1.0f;
    };

    std::vector<AssembleConfig> m_assembleConfigList;
    platform::Ease m_moveEase = platform::Ease::OutBack;
    platform::Ease m_scaleEase = platform::Ease::OutBack;
    /* When the move starts, as a fraction of a piece's time. */
    float m_moveDelay = 0.1f;
    /* How long the growth takes, as a fraction of a piece's time. */
    float m_scaleDuration = 0.6f;
    /* Seconds of the whole animation. */
    float m_duration = 0.6f;

    void PlayAnimation() override;
    bool IsPlaying() const { return _activeTween.IsActive(); }

private:
    platform::Sequence _activeTween;
};

}  // namespace carlot::vehicle_looks

/*
 * Builds and starts the assemble animation of a part as one sequence with a nested sequence per
 * listed piece. Each piece is first put at its offset with zero scale, then tweened back to the
 * position it had when PlayAnimation was called.
 */
#include "vehicle_looks/part_animator.h"

namespace carlot::vehicle_looks {

void PartAssembleAnimator::PlayAnimation() {
    platform::TweenManager& tweens = GetScene().Tweens();
    // The previous run is killed before any piece is read, because a piece's current position
    // becomes its destination below.
    _activeTween.Kill(true);
    _activeTween = tweens.CreateSequence();
    for (const AssembleConfig& c : m_assembleConfigList) {
        // With the defaults, d is 0.6 s: the growth takes 0.36 s, and the move starts at 0.06 s
        // and lasts 0.3 s, so both end at 0.36 s.
        const float d = m_duration * c.m_duration;
        // 1. The piece: the animator's own object or one of its children.
        platform::GameObject* target = &GetGameObject();
        if (c.m_childIndex >= 0) {
            const auto& children = GetGameObject().GetChildren();
            // An index past the last child skips that piece and the others still play.
            if (static_cast<size_t>(c.m_childIndex) >= children.size()) {
                continue;
            }
            target = children[static_cast<size_t>(c.m_childIndex)];
        }
        // 2. Out at its offset, at no size.
        const glm::vec3 end = target->GetLocalPosition();
        target->SetLocalPosition(end + c.m_localDirection * c.m_distance);
        target->SetLocalScale(glm::vec3(0.0f));
        // The tweens hold a handle, not the raw pointer, so their callbacks do nothing once the
        // piece is gone.
        platform::Handle<platform::GameObject> handle(target);
        auto getScale = [handle]() { return handle ? handle->GetLocalScale() : glm::vec3(1.0f); };
        auto setScale = [handle](glm::vec3 s) {
            if (handle) {
                handle->SetLocalScale(s);
            }
        };
        auto getPosition = [handle]() {
            return handle ? handle->GetLocalPosition() : glm::vec3(0.0f);
        };
        auto setPosition = [handle](glm::vec3 p) {
            if (handle) {
                handle->SetLocalPosition(p);
            }
        };
        platform::Sequence piece = tweens.CreateSequence();
        // 3. It grows from the start; 4. it moves home from the move delay on.
        piece.Insert(0.0f,
                     tweens.To<glm::vec3>(getScale, setScale, glm::vec3(1.0f), m_scaleDuration * d)
                         .SetEase(m_scaleEase));
        piece.Insert(
            m_moveDelay * d,
            tweens.To<glm::vec3>(getPosition, setPosition, end, 0.5f * d).SetEase(m_moveEase));
        // The start is a fraction of the whole animation's time, not of this piece's own.
        _activeTween.Insert(c.m_startTime * m_duration, piece);
    }
    _activeTween.SetLink(Life());
}

}  // namespace carlot::vehicle_looks

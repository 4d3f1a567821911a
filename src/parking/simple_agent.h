#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/scene.h"
#include "platform/tween.h"

namespace carlot::parking {

/* How a walker takes an order. Only ForceMove changes behaviour. */
enum class AgentSettings : int {
    Default = 0,
    ForceMove = 1,
    RotateToTarget = 2,
    RotateToTargetForward = 4,
};

constexpr AgentSettings operator|(AgentSettings a, AgentSettings b) {
    return static_cast<AgentSettings>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(AgentSettings value, AgentSettings flag) {
    return (static_cast<int>(value) & static_cast<int>(flag)) != 0;
}

/* An endless squash and stretch of `owner`'s object: its height goes from `baseScale` down to
   `squash` of it over `downSeconds` and back over `upSeconds`, eased in and out; the sequence
   ends with its owner. Walkers bob with it while they walk, receivers while they wait. */
platform::Sequence PlaySquashBob(platform::Component& owner, const glm::vec3& baseScale,
                                 float squash, float downSeconds, float upSeconds);

/* A walker: follows a path over the scene's walkable surface on the fixed step or, when there
   is none, glides to its target in a straight line; bobs while walking. A walker that has not
   arrived long after a path should have got it there glides the rest of the way, so nobody
   holds a request for ever. */
class SimpleAgent : public platform::Component {
public:
    /* A path corner counts as reached nearer than this. */
    float stopDistance = 0.1f;
    /* Used when a caller passes Default. */
    AgentSettings m_defaultSettings = AgentSettings::ForceMove | AgentSettings::RotateToTarget;

    /* How far points are snapped to the walkable surface. */
    static constexpr float kSnapDistance = 10.0f;
    /* A glide takes at least this long (seconds). */
    static constexpr float kMinGlideTime = 0.5f;
    /* Extra seconds a path walk may take over its length / speed before the walker glides. */
    static constexpr float kPathSlack = 3.0f;

    /* Walks to `targetPos` and calls `onComplete` on arrival. Without ForceMove in the
       settings, an order given while walking is ignored. */
    void SetDestination(const glm::vec3& targetPos, std::function<void()> onComplete,
                        AgentSettings settings = AgentSettings::Default);

    float MoveSpeed() const;
    float RotationSpeed() const { return 2.0f * MoveSpeed(); }
    bool IsMoving() const { return _isMoving; }
    /* Index of the corner walked to; -1 while gliding. */
    int CurrentCorner() const { return currentCorner; }
    const std::vector<glm::vec3>& PathCorners() const { return _pathCorners; }

protected:
    void Awake() override;
    void FixedUpdate() override;
    void OnDisable() override;

private:
    void StartWalkBob();
    void StopWalkBob(bool complete);
    void Glide(const glm::vec3& targetPos, std::function<void()> onComplete);
    void Complete(std::function<void()> callback);

    bool _isMoving = false;
    std::vector<glm::vec3> _pathCorners;
    int currentCorner = -1;
    std::function<void()> _onComplete;
    platform::Sequence _walkSequence;
    platform::TweenHandle _glideMove;
    platform::TweenHandle _glideTurn;
    glm::vec3 _localScale{1.0f};
    /* Seconds walked on the current path, and the most it may take. */
    float _pathTime = 0.0f;
    float _pathTimeLimit = 0.0f;
    /* Counts orders, so a glide of an older order does not finish a newer one. */
    uint64_t _order = 0;
};

}  // namespace carlot::parking

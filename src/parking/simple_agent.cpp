/*
 * Carries a walker to a target and then calls the callback of the order. SetDestination picks one
 * of two ways: a path whose corners FixedUpdate follows, or Glide, which lets tweens move and turn
 * the object. A path that overruns its time limit changes over to Glide, and both ways end in
 * Complete. currentCorner tells them apart, being -1 while gliding or at rest, and _order marks
 * which order a running glide belongs to.
 */
#include "parking/simple_agent.h"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "clientsystem/lot_services.h"
#include "platform/navigation.h"

namespace carlot::parking {

namespace {

glm::quat LookAlong(const glm::vec3& dir, const glm::quat& fallback) {
    const glm::vec3 flat(dir.x, 0.0f, dir.z);
    // A vertical or zero direction has no heading, and normalizing it would divide by zero.
    if (glm::length(flat) <= 1e-5f) {
        return fallback;
    }
    const glm::vec3 f = glm::normalize(flat);
    return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void SimpleAgent::Awake() {
    _localScale = GetGameObject().GetLocalScale();
}

float SimpleAgent::MoveSpeed() const {
    return clientsystem::GameContextOf(GetScene()).GetWorkerSpeed();
}

void SimpleAgent::SetDestination(const glm::vec3& targetPos, std::function<void()> onComplete,
                                 AgentSettings settings) {
    if (settings == AgentSettings::Default) {
        settings = m_defaultSettings;
    }
    // The callback of an ignored order is dropped, so such a caller gets no arrival report.
    if (!HasFlag(settings, AgentSettings::ForceMove) && _isMoving) {
        return;
    }
    ++_order;
    // The new order replaces the old one: a glide still running would pull the other way.
    _glideMove.Kill(false);
    _glideTurn.Kill(false);
    StartWalkBob();

    const glm::vec3 position = GetGameObject().GetPosition();
    // Without a surface, or when either end cannot be snapped or no path joins them, control falls
    // through to the glide below.
    if (const platform::NavigationArea* area = GetScene().GetService<platform::NavigationArea>()) {
        glm::vec3 from;
        glm::vec3 to;
        std::vector<glm::vec3> corners;
        if (area->SamplePosition(position, kSnapDistance, from) &&
            area->SamplePosition(targetPos, kSnapDistance, to) &&
            area->CalculatePath(from, to, corners) && !corners.empty()) {
            _pathCorners = std::move(corners);
            // Walking aims at corner 1, as corner 0 is taken as the start; a path of one corner
            // completes on the next fixed step.
            currentCorner = 1;
            _isMoving = true;
            _onComplete = std::move(onComplete);
            float length = glm::distance(position, _pathCorners.front());
            for (size_t i = 1; i < _pathCorners.size(); ++i) {
                length += glm::distance(_pathCorners[i - 1], _pathCorners[i]);
            }
            const float speed = std::max(MoveSpeed(), 0.01f);
            _pathTime = 0.0f;
            // A path of 10 at speed 2 should take 5 seconds and is allowed 5 * 1.5 + 3 = 10.5.
            _pathTimeLimit = length / speed * 1.5f + kPathSlack;
            return;
        }
    }
    Glide(targetPos, std::move(onComplete));
}

void SimpleAgent::Glide(const glm::vec3& targetPos, std::function<void()> onComplete) {
    // A negative corner keeps FixedUpdate from moving the object while the tweens do.
    currentCorner = -1;
    _isMoving = true;
    _pathCorners.clear();
    platform::GameObject& object = GetGameObject();
    const float d = glm::distance(object.GetPosition(), targetPos);
    const float speed = std::max(MoveSpeed(), 0.01f);
    platform::TweenManager& tweens = GetScene().Tweens();
    platform::Handle<platform::GameObject> handle(&object);
    const uint64_t order = _order;
    _glideMove =
        tweens
            .To<glm::vec3>([handle]() { return handle ? handle->GetPosition() : glm::vec3(0.0f); },
                           [handle](glm::vec3 p) {
                               if (handle) {
                                   handle->SetPosition(p);
                               }
                           },
                           targetPos, std::max(d / speed, kMinGlideTime))
            .SetEase(platform::Ease::Linear)
            .SetLink(Life())
            .OnComplete([this, order, callback = std::move(onComplete)]() {
                // A later order took over: its own completion reports.
                if (order == _order) {
                    Complete(callback);
                }
            });
    const glm::quat look = LookAlong(targetPos - object.GetPosition(), object.GetRotation());
    // RotationSpeed() is twice the move speed, so the turn takes a sixth of d / speed: 6 units at
    // speed 2 take 3 seconds, the turn 0.5.
    const float turnTime = d / (3.0f * RotationSpeed());
    if (turnTime <= 0.0f) {
        object.SetRotation(look);
        return;
    }
    _glideTurn =
        tweens
            .To<glm::quat>(
                [handle]() { return handle ? handle->GetRotation() : glm::quat(1, 0, 0, 0); },
                [handle](glm::quat q) {
                    if (handle) {
                        handle->SetRotation(q);
                    }
                },
                look, turnTime)
            .SetEase(platform::Ease::Linear)
            .SetLink(Life());
}

void SimpleAgent::FixedUpdate() {
    if (!_isMoving || currentCorner < 0) {
        return;
    }
    if (currentCorner >= static_cast<int>(_pathCorners.size())) {
        Complete(std::move(_onComplete));
        return;
    }
    const float step = GetTime().fixedDeltaTime;
    _pathTime += step;
    if (_pathTime > _pathTimeLimit) {
        // The walk takes far longer than the path should: glide the rest of the way.
        const glm::vec3 target = _pathCorners.back();
        ++_order;
        Glide(target, std::move(_onComplete));
        return;
    }
    platform::GameObject& object = GetGameObject();
    const glm::vec3 position = object.GetPosition();
    const glm::vec3 corner = _pathCorners[static_cast<size_t>(currentCorner)];
    const glm::vec3 toCorner = corner - position;
    const float distance = glm::length(toCorner);
    // On the corner itself the direction is zero, which avoids the division and makes LookAlong
    // keep the current rotation.
    const glm::vec3 dir = distance <= 0.00001f ? glm::vec3(0.0f) : toCorner / distance;
    const float move = MoveSpeed() * step;
    // A step that would pass the corner ends on it, so a fast walker never swings around it.
    const glm::vec3 next = move >= distance ? corner : position + dir * move;
    object.SetPosition(next);
    const glm::quat look = LookAlong(dir, object.GetRotation());
    // Each step covers a share of the remaining angle: speed 3 and a step of 0.02 give 2 * 3 *
    // 0.02 = 0.12. The clamp stops it from turning past the goal.
    object.SetRotation(
        glm::slerp(object.GetRotation(), look, std::clamp(RotationSpeed() * step, 0.0f, 1.0f)));
    // The last corner counts as reached this way too, so a walk may end just under stopDistance
    // short of it.
    if (glm::distance(next, corner) < stopDistance) {
        ++currentCorner;
    }
}

void SimpleAgent::Complete(std::function<void()> callback) {
    // State is reset before the callback because that may give a new order; resetting afterwards
    // would cancel it. The by-value parameter also keeps the running function apart from
    // _onComplete, which the new order may overwrite.
    _isMoving = false;
    currentCorner = -1;
    StopWalkBob(true);
    GetGameObject().SetLocalScale(_localScale);
    if (callback) {
        callback();
    }
}

platform::Sequence PlaySquashBob(platform::Component& owner, const glm::vec3& baseScale,
                                 float squash, float downSeconds, float upSeconds) {
    platform::GameObject& object = owner.GetGameObject();
    // A bob cut short can leave the height anywhere between its ends, so the scale is reset before
    // the new one starts.
    object.SetLocalScale(baseScale);
    platform::Handle<platform::GameObject> handle(&object);
    auto get = [handle]() { return handle ? handle->GetLocalScale().y : 1.0f; };
    auto set = [handle](float y) {
        if (handle) {
            glm::vec3 s = handle->GetLocalScale();
            s.y = y;
            handle->SetLocalScale(s);
        }
    };
    platform::TweenManager& tweens = owner.GetScene().Tweens();
    platform::Sequence sequence = tweens.CreateSequence();
    sequence.Append(tweens.To<float>(get, set, baseScale.y * squash, downSeconds));
    sequence.Append(tweens.To<float>(get, set, baseScale.y, upSeconds));
    sequence.SetEase(platform::Ease::InOutSine);
    sequence.SetLoops(-1, platform::LoopType::Restart);
    sequence.SetLink(owner.Life());
    return sequence;
}

void SimpleAgent::StartWalkBob() {
    // The old bob must end first, or two sequences would write the same height.
    StopWalkBob(true);
    _walkSequence = PlaySquashBob(*this, _localScale, 0.9f, 0.2f, 0.1f);
}

void SimpleAgent::StopWalkBob(bool complete) {
    _walkSequence.Kill(complete);
}

void SimpleAgent::OnDisable() {
    StopWalkBob(false);
}

}  // namespace carlot::parking

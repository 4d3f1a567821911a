/*
 * Drives a vehicle along one piece of a route, a straight stretch or a quadratic curve, one fixed
 * step per Move call. Each piece holds its own progress t, which a step turns into a position and
 * then advances or lowers by the distance driven over the piece's length. The straight piece puts
 * the body exactly on its line, while the curve lets the body chase the curve point and holds t
 * until it has caught up. Both keep results worked out from their end points and redo them when
 * those points change.
 */
#include "traffic/way_piece.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "traffic/math_extensions.h"
#include "traffic/road_user.h"

namespace carlot::traffic {
namespace {

/* Moves `current` towards `target` by at most `maxDelta`, landing on it when near enough. */
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    glm::vec3 d = target - current;
    float dist = glm::length(d);
    // The zero check keeps the division below from dividing by nothing. A negative step never
    // lands on the target: it moves the point away from it.
    if (dist == 0.0f || (maxDelta >= 0.0f && dist <= maxDelta)) {
        return target;
    }
    return current + d / dist * maxDelta;
}

/* Turns the vehicle towards the rotation looking along `dir`, at its rotation speed. */
void TurnTowards(platform::GameObject& body, const glm::vec3& dir, float rotationSpeed, float dt) {
    glm::quat target = RotationExtensions::LookRotation(dir);
    body.SetRotation(RotationExtensions::Lerp(body.GetRotation(), target, rotationSpeed * dt));
}

}  // namespace

const StraightWay::Heading& StraightWay::CurrentHeading() {
    if (!SameBits(_heading.src, src) || !SameBits(_heading.dst, dst)) {
        _heading.src = src;
        _heading.dst = dst;
        _heading.length = glm::length(src - dst);
        const glm::vec3 dir = VectorExtensions::Normalized(dst - src);
        _heading.turns = !VectorExtensions::Approximately(dir, glm::vec3(0.0f));
        _heading.look = RotationExtensions::LookRotation(dir);
        // The kept result was blended towards the old look rotation, so it must go even if the
        // body's rotation and the amount are unchanged.
        _turn = Turn{};  // a kept turn was towards the old heading
    }
    return _heading;
}

bool StraightWay::Move(RoadUser& vehicle, CarState state) {
    platform::GameObject& body = vehicle.GetGameObject();
    const Heading& heading = CurrentHeading();
    const float len = heading.length;
    if (len == 0.0f) {
        // A piece of no length (a route point on top of the next one) is passed at once, so it
        // cannot hold the vehicle for ever.
        body.SetPosition(src);
        vehicle.Steer(0.0f);
        return state == CarState::Forward || state == CarState::Back;
    }
    float dt = vehicle.GetTime().fixedDeltaTime;
    // The body is placed at the progress reached by the previous step, and t moves on afterwards.
    // With length 10, speed 5 and a step of 0.02, t grows by 0.01. At t = 0.995 the body is put
    // there and the piece reports its end with t = 1.005, which is why t is clamped here.
    body.SetPosition(src + (dst - src) * std::clamp(t, 0.0f, 1.0f));
    if (heading.turns) {
        // The turn towards the heading at the vehicle's rotation speed.
        const glm::quat from = body.GetRotation();
        const float amount = vehicle.rotationSpeed() * dt;
        // The blend depends only on the starting rotation and the amount once the heading is
        // fixed, so equal inputs let the kept result stand.
        bool same = SameBits(_turn.from, from) && SameBits(_turn.amount, amount);
        if (!same) {
            _turn.from = from;
            _turn.amount = amount;
            _turn.to = RotationExtensions::Lerp(from, heading.look, amount);
        }
        const platform::GameObject* parent = body.GetParent();
        const glm::quat parentRotation =
            parent != nullptr ? parent->GetRotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        // Setting the rotation is skipped only if the parent, its rotation and the body's local
        // rotation also match what the last hand-down left behind.
        same = same && parent == _turn.parent && SameBits(parentRotation, _turn.parentRotation) &&
               SameBits(body.GetLocalRotation(), _turn.local);
        if (!same) {
            body.SetRotation(_turn.to);
            _turn.parent = parent;
            _turn.parentRotation = parentRotation;
            // Read back after SetRotation, so the next step compares with what the body really
            // holds.
            _turn.local = body.GetLocalRotation();
        }
    }
    vehicle.Steer(0.0f);
    if (state == CarState::Forward) {
        t += vehicle.Speed() * dt / len;
        return t >= 1.0f;
    }
    if (state == CarState::Back) {
        t -= vehicle.Speed() * dt / len;
        return t <= 0.0f;
    }
    return false;
}

glm::vec3 TurningWay::Point(float at) const {
    float u = 1.0f - at;
    return u * u * p0 + 2.0f * u * at * p1 + at * at * p2;
}

glm::vec3 TurningWay::Tangent(float at) const {
    return 2.0f * (1.0f - at) * (p1 - p0) + 2.0f * at * (p2 - p1);
}

// The 50 chords join points 0.02 apart in t, so the sum is at most the true length. The temporary
// curve belongs to no way and serves only for Point.
float TurningWay::CurveLength(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    TurningWay curve(nullptr);
    curve.p0 = a;
    curve.p1 = b;
    curve.p2 = c;
    float length = 0.0f;
    glm::vec3 previous = a;
    for (int k = 1; k <= 50; ++k) {
        glm::vec3 next = curve.Point(0.02f * static_cast<float>(k));
        length += glm::length(next - previous);
        previous = next;
    }
    return length;
}

float TurningWay::Length() const {
    if (_lengthOf[0] != p0 || _lengthOf[1] != p1 || _lengthOf[2] != p2) {
        _length = CurveLength(p0, p1, p2);
        _lengthOf = {p0, p1, p2};
    }
    return _length;
}

bool TurningWay::Move(RoadUser& vehicle, CarState state) {
    platform::GameObject& body = vehicle.GetGameObject();
    float dt = vehicle.GetTime().fixedDeltaTime;
    glm::vec3 target = Point(t);
    glm::vec3 dir = VectorExtensions::Normalized(Tangent(t));

    body.SetPosition(MoveTowards(body.GetPosition(), target, vehicle.Speed() * dt));
    // A degenerate curve has no tangent; the vehicle keeps its heading instead of turning to
    // the world forward.
    if (dir != glm::vec3(0.0f)) {
        TurnTowards(body, dir, vehicle.rotationSpeed(), dt);
    }
    float length = Length();

    glm::quat rotation = body.GetRotation();
    float angle = RotationExtensions::Angle(RotationExtensions::LookRotation(dir), rotation);
    glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
    // Positive when the curve bends from forward (0, 0, 1) towards (1, 0, 0), as their cross
    // product is then (0, 1, 0), along up.
    float sign = glm::dot(glm::cross(forward, dir), up) >= 0.0f ? 1.0f : -1.0f;
    vehicle.Steer(angle * sign);

    if (glm::length(body.GetPosition() - target) > 0.05f) {
        return false;  // the vehicle catches up with the curve point first
    }
    if (state == CarState::Forward) {
        // A curve without length counts as driven through, which also avoids dividing by zero.
        // Otherwise length 4, speed 8 and a step of 0.02 add 0.04 to t.
        float s = length > 0.0f ? t + vehicle.Speed() * dt / length : 1.0f;
        t = std::min(s, 1.0f);
        return s >= 1.0f;
    }
    if (state == CarState::Back) {
        float s = length > 0.0f ? t - vehicle.Speed() * dt / length : 0.0f;
        t = std::max(s, 0.0f);
        return s <= 0.0f;
    }
    return false;
}

}  // namespace carlot::traffic

#pragma once

#include <array>
#include <limits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "foundation/game_types.h"

namespace carlot::platform {
class GameObject;
}

namespace carlot::traffic {

class RoadUser;

class Way;

/* One piece of a route that a vehicle drives: a straight stretch or a curve. */
class WayPiece {
public:
    explicit WayPiece(Way* way) : BelongedWay(way) {}
    virtual ~WayPiece() = default;

    /* Advances the vehicle one fixed step along the piece in the direction `state` (Forward or
       Back; other states do not move it), turning and steering it. True when the vehicle has
       left the piece at that end. */
    virtual bool Move(RoadUser& vehicle, CarState state) = 0;
    /* The piece's direction; the world forward (0, 0, 1) unless the piece says otherwise. */
    virtual glm::vec3 GetDirection() const { return glm::vec3(0.0f, 0.0f, 1.0f); }
    /* The way a curve leaves (its StartWay); none for every other piece. */
    virtual Way* LeftWay() const { return nullptr; }

    /* The way this piece belongs to: the vehicle registers there while it drives the piece. */
    Way* BelongedWay = nullptr;
};

/* A straight stretch from `src` to `dst`. */
class StraightWay : public WayPiece {
public:
    StraightWay(const glm::vec3& destination, const glm::vec3& source, Way* way)
        : WayPiece(way), dst(destination), src(source) {}

    bool Move(RoadUser& vehicle, CarState state) override;
    /* dst - src, not normalised. */
    glm::vec3 GetDirection() const override { return dst - src; }

    glm::vec3 dst;
    glm::vec3 src;
    /* Progress: 0 at src, 1 at dst. */
    float t = 0.0f;

private:
    /* What a step along the piece works out from src and dst alone, kept for the src and dst
       it was worked out for: a vehicle asks for it at every step. */
    struct Heading {
        glm::vec3 src{std::numeric_limits<float>::quiet_NaN()};
        glm::vec3 dst{std::numeric_limits<float>::quiet_NaN()};
        float length = 0.0f;
        bool turns = false;                      // the direction is not (about) zero
        glm::quat look{1.0f, 0.0f, 0.0f, 0.0f};  // the rotation looking along it
    };
    /* The last turn towards the heading: the rotation it started from, its amount and the
       result, so a vehicle that no longer turns does not work the same blend out again. */
    struct Turn {
        glm::quat from{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
        float amount = std::numeric_limits<float>::quiet_NaN();
        glm::quat to{1.0f, 0.0f, 0.0f, 0.0f};
        // The local rotation the body had once `to` was handed down to it, under this parent
        // with this rotation: handing the same down again under the same gives the same.
        const platform::GameObject* parent = nullptr;
        glm::quat parentRotation{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
        glm::quat local{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 0.0f};
    };
    const Heading& CurrentHeading();
    Heading _heading;
    Turn _turn;
};

/* A quadratic Bezier curve p0 (start), p1 (control), p2 (end) around a corner. It belongs to the
   way it enters; `StartWay` is the way it leaves. */
class TurningWay : public WayPiece {
public:
    explicit TurningWay(Way* way) : WayPiece(way) {}

    bool Move(RoadUser& vehicle, CarState state) override;
    Way* LeftWay() const override { return StartWay; }

    /* The curve point B(t). */
    glm::vec3 Point(float at) const;
    /* The curve tangent B'(t). */
    glm::vec3 Tangent(float at) const;
    /* Length of the curve through p0, p1, p2 as the sum of 50 chords. */
    static float CurveLength(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2);

    /* CurveLength of p0, p1, p2, worked out again only when one of them has changed: a vehicle
       asks for it on every step along the curve. */
    float Length() const;

    glm::vec3 p0{0.0f};
    glm::vec3 p1{0.0f};
    glm::vec3 p2{0.0f};
    /* Progress along the curve, 0 to 1. */
    float t = 0.0f;
    Way* StartWay = nullptr;

private:
    // The points the kept length was worked out for; NaN, equal to nothing, until the first.
    mutable std::array<glm::vec3, 3> _lengthOf{glm::vec3(std::numeric_limits<float>::quiet_NaN()),
                                               glm::vec3(std::numeric_limits<float>::quiet_NaN()),
                                               glm::vec3(std::numeric_limits<float>::quiet_NaN())};
    mutable float _length = 0.0f;
};

}  // namespace carlot::traffic

#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/json.h"
#include "platform/notification.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::foundation {

/* Data assets holding one shared value each, set by the designers. No game logic reads them;
   they exist so scenes and tools can share a value by reference. */

struct BoolVar {
    bool Value = false;
};
CARLOT_JSON_RECORD(BoolVar, Value)

struct IntVar {
    int Value = 0;
};
CARLOT_JSON_RECORD(IntVar, Value)

struct FloatVar {
    float Value = 0.0f;
};
CARLOT_JSON_RECORD(FloatVar, Value)

/* A colour as red, green, blue and alpha in 0..1; JSON [r, g, b, a]. */
struct ColorVar {
    glm::vec4 Value{1.0f};
};
inline void to_json(platform::Json& json, const ColorVar& var) {
    json = platform::Json{{"Value", {var.Value.x, var.Value.y, var.Value.z, var.Value.w}}};
}
inline void from_json(const platform::Json& json, ColorVar& var) {
    const auto values = json.at("Value").get<std::vector<float>>();
    var.Value = glm::vec4(values.at(0), values.at(1), values.at(2), values.at(3));
}

/* JSON [x, y, z]. */
struct Vec3Var {
    glm::vec3 Value{0.0f};
};
inline void to_json(platform::Json& json, const Vec3Var& var) {
    json = platform::Json{{"Value", {var.Value.x, var.Value.y, var.Value.z}}};
}
inline void from_json(const platform::Json& json, Vec3Var& var) {
    const auto values = json.at("Value").get<std::vector<float>>();
    var.Value = glm::vec3(values.at(0), values.at(1), values.at(2));
}

/* A reference to a scene object; empty once the object is destroyed. */
struct SceneObjectVar {
    platform::Handle<platform::GameObject> Value;
};

/* Looks referred to by name: the renderer resolves them. */
struct SpriteVar {
    std::string Value;
};
CARLOT_JSON_RECORD(SpriteVar, Value)

struct MaterialVar {
    std::string Value;
};
CARLOT_JSON_RECORD(MaterialVar, Value)

struct MeshVar {
    std::string Value;
    MaterialVar Mat;
};
CARLOT_JSON_RECORD(MeshVar, Value, Mat)

/* One key of an animation curve. */
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};
CARLOT_JSON_RECORD(CurveKey, time, value)

struct AnimationCurveAsset {
    std::vector<CurveKey> Curve;
};
CARLOT_JSON_RECORD(AnimationCurveAsset, Curve)

/* A shared parameterless notification. Listeners of destroyed owners are skipped. */
struct EventVar {
    platform::Notification<> Value;

    void AddListener(const platform::Object* owner, std::function<void()> action, int tag = 0) {
        Value.Add(owner, std::move(action), tag);
    }
    void AddListener(platform::ListenerKey key, std::function<void()> action) {
        Value.Add(key, std::move(action));
    }
    void RemoveListener(platform::ListenerKey key) { Value.Remove(key); }
    void RemoveListener(const platform::Object* owner, int tag = 0) { Value.Remove(owner, tag); }
    void Invoke() { Value.Raise(); }
    void Clear() { Value.Clear(); }
};

}  // namespace carlot::foundation

/*
 * Copies an object's pose into a plain record, puts it back on an object, and converts the record
 * to and from JSON. One flag selects local or world space; a record has to be applied with the
 * flag it was captured with, since the record does not store it. Reading is lenient and falls back
 * to defaults field by field.
 */
#include "vehicle_looks/placement_record.h"

#include "platform/scene.h"

namespace carlot::vehicle_looks {
namespace {

// The order x, y, z, w is also the order in the JSON array. Rotation() undoes it, since the glm
// quaternion constructor takes w first.
glm::vec4 Packed(const glm::quat& q) {
    return glm::vec4(q.x, q.y, q.z, q.w);
}

template <int N>
platform::Json Floats(const float* values) {
    platform::Json out = platform::Json::array();
    for (int i = 0; i < N; ++i) {
        out.push_back(values[i]);
    }
    return out;
}

template <int N, class V>
void ReadFloats(const platform::Json& json, const char* key, V& out) {
    // A missing key, a value that is not an array or an array of another length leaves the field
    // as it was; four numbers for a position are ignored, not cut to three.
    if (auto it = json.find(key); it != json.end() && it->is_array() && it->size() == N) {
        for (int i = 0; i < N; ++i) {
            out[i] = (*it)[static_cast<size_t>(i)].template get<float>();
        }
    }
}

}  // namespace

PlacementRecord::PlacementRecord(const platform::GameObject& object, bool local)
    : _name(object.GetName()) {
    if (local) {
        _position = object.GetLocalPosition();
        _rotation = Packed(object.GetLocalRotation());
        _scale = object.GetLocalScale();
    } else {
        _position = object.GetPosition();
        _rotation = Packed(object.GetRotation());
        _scale = object.GetLossyScale();
    }
}

// The other constructor copies the pose, so both capture it in the same way.
PlacementRecord::PlacementRecord(const platform::GameObject& object, std::string parent, bool local)
    : PlacementRecord(object, local) {
    _parent = std::move(parent);
}

void PlacementRecord::Apply(platform::GameObject& object, bool local) const {
    if (local) {
        object.SetLocalPosition(_position);
        object.SetLocalRotation(Rotation());
    } else {
        object.SetPosition(_position);
        object.SetRotation(Rotation());
    }
    object.SetLocalScale(_scale);
}

void to_json(platform::Json& json, const PlacementRecord& record) {
    json = platform::Json::object();
    json["_name"] = record._name;
    // Passing the address of x relies on glm keeping a vector's components next to each other in
    // memory.
    json["_position"] = Floats<3>(&record._position.x);
    json["_rotation"] = Floats<4>(&record._rotation.x);
    json["_scale"] = Floats<3>(&record._scale.x);
    json["_parent"] = record._parent;
}

void from_json(const platform::Json& json, PlacementRecord& record) {
    // Starting from a fresh record gives absent fields their defaults (origin, no rotation, scale
    // 1) and not what the caller's record held before.
    record = PlacementRecord();
    record._name = json.value("_name", std::string());
    ReadFloats<3>(json, "_position", record._position);
    ReadFloats<4>(json, "_rotation", record._rotation);
    ReadFloats<3>(json, "_scale", record._scale);
    record._parent = json.value("_parent", std::string());
}

}  // namespace carlot::vehicle_looks

#pragma once

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/json.h"

namespace carlot::platform {
class GameObject;
}

namespace carlot::vehicle_looks {

/* A serialisable copy of an object's name, position, rotation and scale. */
class PlacementRecord {
public:
    PlacementRecord() = default;
    /* Copies the object's local (`local`) or world pose. */
    PlacementRecord(const platform::GameObject& object, bool local);
    /* As above, also noting the parent's name. */
    PlacementRecord(const platform::GameObject& object, std::string parent, bool local);

    /* Puts the object back: local position and rotation (`local`) or world position and
       rotation; in both cases the local scale becomes the stored scale. */
    void Apply(platform::GameObject& object, bool local) const;

    const std::string& Name() const { return _name; }
    const glm::vec3& Position() const { return _position; }
    /* The rotation; stored as four floats x, y, z, w. */
    glm::quat Rotation() const {
        return glm::quat(_rotation.w, _rotation.x, _rotation.y, _rotation.z);
    }
    const glm::vec3& Scale() const { return _scale; }
    const std::string& Parent() const { return _parent; }

    friend void to_json(platform::Json& json, const PlacementRecord& record);
    friend void from_json(const platform::Json& json, PlacementRecord& record);

private:
    std::string _name;
    glm::vec3 _position{0.0f};
    glm::vec4 _rotation{0.0f, 0.0f, 0.0f, 1.0f};  // x, y, z, w
    glm::vec3 _scale{1.0f};
    std::string _parent;
};

}  // namespace carlot::vehicle_looks

#pragma once

#include <glm/vec3.hpp>

namespace carlot::platform {
class GameObject;
}

namespace carlot::clientsystem {

/* Where an actor is and where it looks: the currency every actor of the lot trades in. */
struct WorldObjectData {
    /* World position. */
    glm::vec3 pos{0.0f};
    /* A point to face, or (when taken from a scene object) its forward direction. */
    glm::vec3 lookPoint{0.0f};

    WorldObjectData() = default;
    WorldObjectData(const glm::vec3& position, const glm::vec3& look)
        : pos(position), lookPoint(look) {}
    /* The object's world position and its forward direction (a direction, not a point). */
    explicit WorldObjectData(const platform::GameObject& object);
};

/* Anything of the lot that can tell where it stands. */
class IWorldObject {
public:
    virtual ~IWorldObject() = default;
    virtual WorldObjectData GetWorldData() const = 0;
};

}  // namespace carlot::clientsystem

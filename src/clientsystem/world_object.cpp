/*
 * Fills a position and look pair from a scene object as a copy that doesn't follow its later
 * movement.
 */
#include "clientsystem/world_object.h"

#include "platform/scene.h"

namespace carlot::clientsystem {

WorldObjectData::WorldObjectData(const platform::GameObject& object)
    : pos(object.GetPosition()), lookPoint(object.Forward()) {}

}  // namespace carlot::clientsystem

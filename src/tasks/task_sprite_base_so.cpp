/*
 * Scans the asset's station pictures in list order, so an earlier duplicate hides later ones.
 */
#include "tasks/task_sprite_base_so.h"

namespace carlot::tasks {

Sprite TaskSpriteBaseSo::GetRequestSprite(RequestType type) const {
    for (const auto& pair : m_requestSprites) {
        if (pair.Key == type) {
            return pair.Value;
        }
    }
    return {};
}

}  // namespace carlot::tasks

#pragma once

#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "foundation/singletons.h"
#include "platform/json.h"
#include "tasks/task_visuals.h"

namespace carlot::tasks {

/* The pictures of the task list: one per station and the bonus pictures. The data asset
   "task_sprites.json". */
class TaskSpriteBaseSo : public foundation::AssetSingleton<TaskSpriteBaseSo> {
public:
    static constexpr const char* kAssetName = "task_sprites.json";

    std::vector<foundation::Pair<RequestType, Sprite>> m_requestSprites;
    Sprite CoinBag;
    Sprite AllCustomers;
    Sprite Income;
    Sprite Time;
    Sprite Speed;
    Sprite Worker;
    Sprite Customer;

    /* The picture of the first pair of that station; none when there is no pair. */
    Sprite GetRequestSprite(RequestType type) const;
};

CARLOT_JSON_RECORD(TaskSpriteBaseSo, m_requestSprites, CoinBag, AllCustomers, Income, Time, Speed,
                   Worker, Customer)

}  // namespace carlot::tasks

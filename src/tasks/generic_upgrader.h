#pragma once

#include "foundation/game_types.h"

namespace carlot::clientsystem {
class IGameContext;
class IHandlerGenerator;
class IManufacturerGenerator;
class LotRun;
}  // namespace carlot::clientsystem

namespace carlot::tasks {

/* The bonuses tasks grant to a run. */
class GenericUpgrader {
public:
    /* `count` new slots of that station, each in its gift box. */
    static void IncreaseHandler(clientsystem::IHandlerGenerator* generator, RequestType type,
                                int count);
    /* `count` new workers of that station type. */
    static void IncreaseWorker(clientsystem::IManufacturerGenerator* generator, RequestType type,
                               int count);
    /* `count` new request receivers. */
    static void IncreaseMiddleMan(clientsystem::LotRun& run, int count);
    /* Room for `count` more clients in the lot at once. */
    static void IncreaseCustomer(clientsystem::LotRun& run, int count);
    /* Workers walk `factor` times as fast. */
    static void IncreaseWalkingSpeed(clientsystem::IGameContext& game, float factor);
};

}  // namespace carlot::tasks

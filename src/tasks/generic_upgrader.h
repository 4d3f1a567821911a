#pragma once

#include "foundation/game_types.h"

namespace carlot::clientsystem {
class IHandlerGenerator;
class IManufacturerGenerator;
}  // namespace carlot::clientsystem

namespace carlot::gameplay {
class Run;
}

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
    static void IncreaseMiddleMan(gameplay::Run& run, int count);
    /* Room for `count` more clients in the lot at once. */
    static void IncreaseCustomer(gameplay::Run& run, int count);
    /* Workers walk `factor` times as fast. */
    static void IncreaseWalkingSpeed(float factor);
};

}  // namespace carlot::tasks

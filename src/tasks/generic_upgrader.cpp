/*
 * Turns a granted bonus into calls on the run's generators, the run itself or the game context.
 * Slots, workers and receivers are made one at a time, so a count of zero or less makes none. A
 * null generator means the bonus has no effect.
 */
#include "tasks/generic_upgrader.h"

#include <algorithm>

#include "clientsystem/generator.h"
#include "clientsystem/lot_run.h"
#include "clientsystem/lot_services.h"
#include "clientsystem/record_bounds.h"
#include "foundation/saturating.h"

namespace carlot::tasks {

void GenericUpgrader::IncreaseHandler(clientsystem::IHandlerGenerator* generator, RequestType type,
                                      int count) {
    if (generator == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        generator->Generate(type, true);
    }
}

void GenericUpgrader::IncreaseWorker(clientsystem::IManufacturerGenerator* generator,
                                     RequestType type, int count) {
    if (generator == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        generator->Generate(type);
    }
}

void GenericUpgrader::IncreaseMiddleMan(clientsystem::LotRun& run, int count) {
    // The receiver generator comes from the run, whereas the two methods above are handed theirs
    // by the caller.
    clientsystem::IMiddleManGenerator* generator = run.MiddleManGenerator();
    if (generator == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        generator->Generate();
    }
}

void GenericUpgrader::IncreaseCustomer(clientsystem::LotRun& run, int count) {
    // Held at the most a progress record keeps, so a saved capacity always reads back.
    run.SetClientCapacity(std::min(foundation::SaturatingAdd(run.ClientCapacity(), count),
                                   clientsystem::RecordBounds::kMaxClients));
}

void GenericUpgrader::IncreaseWalkingSpeed(clientsystem::IGameContext& game, float factor) {
    game.MultiplyWorkerSpeed(factor);
}

}  // namespace carlot::tasks

#include "tasks/generic_upgrader.h"

#include "clientsystem/generator.h"
#include "clientsystem/lot_run.h"
#include "clientsystem/lot_services.h"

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
    clientsystem::IMiddleManGenerator* generator = run.MiddleManGenerator();
    if (generator == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        generator->Generate();
    }
}

void GenericUpgrader::IncreaseCustomer(clientsystem::LotRun& run, int count) {
    run.SetClientCapacity(run.ClientCapacity() + count);
}

void GenericUpgrader::IncreaseWalkingSpeed(clientsystem::IGameContext& game, float factor) {
    game.MultiplyWorkerSpeed(factor);
}

}  // namespace carlot::tasks

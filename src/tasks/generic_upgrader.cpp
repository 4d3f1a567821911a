#include "tasks/generic_upgrader.h"

#include "clientsystem/generator.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"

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

void GenericUpgrader::IncreaseMiddleMan(gameplay::Run& run, int count) {
    clientsystem::IMiddleManGenerator* generator = run.MiddleManGenerator();
    if (generator == nullptr) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        generator->Generate();
    }
}

void GenericUpgrader::IncreaseCustomer(gameplay::Run& run, int count) {
    run.SetClientCapacity(run.ClientCapacity() + count);
}

void GenericUpgrader::IncreaseWalkingSpeed(float factor) {
    if (gameplay::GameplayManager* manager = gameplay::GameplayManager::Instance()) {
        manager->MultiplyWorkerSpeed(factor);
    }
}

}  // namespace carlot::tasks

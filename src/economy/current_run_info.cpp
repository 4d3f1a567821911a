#include "economy/current_run_info.h"

#include "clientsystem/handler_factory.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "platform/scene.h"

namespace carlot::economy {

namespace {

const gameplay::Run* CurrentRun() {
    const gameplay::GameplayManager* gameplay = gameplay::GameplayManager::TryInstance();
    return gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
}

}  // namespace

foundation::IdleNumber GameplayRunInfo::GetTipProfit() const {
    const gameplay::Run* run = CurrentRun();
    return run != nullptr ? run->GetTipProfit() : foundation::IdleNumber();
}

bool GameplayRunInfo::IsFirstStationLocked() const {
    const gameplay::Run* run = CurrentRun();
    if (run == nullptr) {
        return true;
    }
    const clientsystem::HandlerFactory* first = run->GetFirstFactory();
    return first != nullptr && first->IsLocked();
}

const ICurrentRunInfo& CurrentRunInfo(const platform::Scene* scene) {
    static const GameplayRunInfo gameplayInfo;
    const ICurrentRunInfo* registered =
        scene != nullptr ? scene->GetService<ICurrentRunInfo>() : nullptr;
    return registered != nullptr ? *registered : gameplayInfo;
}

}  // namespace carlot::economy

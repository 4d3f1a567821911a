/*
 * Decides whether the current run may be left and carries out the move to the next one. The
 * hand-over repeats the check itself, so calling it too early changes nothing and returns false.
 */
#include "ui/run_hand_over.h"

#include "economy/currency_manager.h"
#include "gameplay/game_manager.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/gameplay_manager.h"
#include "platform/analytics.h"
#include "platform/scene.h"

namespace carlot::ui {

using gameplay::GameManager;
using gameplay::GameplayManager;
using gameplay::MeroGameManager;
using gameplay::RunData;

bool CanTravelToNextRun() {
    platform::Scene* scene = platform::Scene::Running();
    return scene != nullptr && CanTravelToNextRun(*scene);
}

bool CanTravelToNextRun(platform::Scene& scene) {
    GameplayManager* gameplay = GameplayManager::TryInstance(scene);
    economy::CurrencyManager* currency = economy::CurrencyManager::TryInstance(scene);
    // Both managers are tested for null before the run is asked about. A switch under way refuses
    // before completion or cost is looked at.
    if (gameplay == nullptr || currency == nullptr || gameplay->IsSwitching() ||
        !gameplay->IsRunCompleted()) {
        return false;
    }
    const RunData* run = gameplay->GetCurrentRunData();
    return run != nullptr && currency->IsEnough(run->completeCost, CurrencyType::Cash);
}

bool HandOverCompletedRun(platform::Scene& scene) {
    if (!CanTravelToNextRun(scene)) {
        return false;
    }
    GameManager* gameManager = GameManager::Instance(scene);
    if (gameManager == nullptr) {
        return false;
    }
    if (auto* analytics = scene.GetService<platform::IAnalyticsService>()) {
        // Reported before SkipLevel() below, so the level number and string are still those of the
        // run just finished.
        analytics->LevelCompleted(MeroGameManager::GetLevel(), MeroGameManager::GetLevelString(),
                                  scene.GetTime().unscaledTime);
    }
    gameManager->OnLevelCompleted();
    // CanTravelToNextRun() has already found this manager in the same scene, so the result is used
    // without a null check.
    GameplayManager::Instance(scene)->SkipNextRun();
    gameManager->SkipLevel();
    return true;
}

}  // namespace carlot::ui

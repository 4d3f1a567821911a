#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/tutorial.h"
#include "platform/json.h"
#include "platform/scene.h"
#include "tutorial/tutorial_steps.h"

namespace carlot::tutorial {

/* The first-level tutorial: its step list (the data asset "tutorial.json") and the stored
   progress through it. The scene's `gameplay::ITutorial`, started by the gameplay manager on the
   first level before `LevelStarted` is posted. Each step not yet passed listens to its event;
   every completion counts one step more, whichever step completes. */
class TutorialBaseSo : public platform::Component, public gameplay::ITutorial {
public:
    static constexpr const char* kAssetName = "tutorial.json";
    /* Stored keys (written to the preference store directly). */
    static constexpr const char* kCurrentStepKey = "tutorial";
    static constexpr const char* kTaskTutorialKey = "first_tutorial";

    /* The steps read from JSON ({"TutorialSteps": [{"kind": ..., "eventId": ...}, ...]}), or
       none with the reason in `error` (an unknown kind or event, a step that is no object). */
    static std::optional<std::vector<std::unique_ptr<TutorialStep>>> ReadSteps(
        const platform::Json& json, std::string* error);

    /* Replaces the step list (the one read at creation from the data folder). */
    void SetSteps(std::vector<std::unique_ptr<TutorialStep>> steps);
    const std::vector<std::unique_ptr<TutorialStep>>& TutorialSteps() const { return _steps; }

    void Init() override;
    void DeInit() override;

    /* The index of the current step (stored "tutorial", 0 when absent). */
    int CurrentStep() const;
    /* Stores the step; a value below the stored one first shows the step at the stored index
       (with no event). */
    void SetCurrentStep(int step) override;

    /* "first_tutorial": 0 not yet, 1 shown, -1 due once the first task is affordable. */
    int GetTaskTutorialTriggered() const override;
    void SetTaskTutorialTriggered(int value) override;

    /* The one free investor offer is still to be claimed. */
    static bool FreeKingsOfferActive();
    /* The free offer has been claimed, for good. */
    static void SetFreeKingsOfferActive();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void CompleteStep();

    std::vector<std::unique_ptr<TutorialStep>> _steps;
};

/* Adds the tutorial to a game scene: an object "TutorialBaseSo" whose steps come from the data
   folder; a step list that cannot be read is reported and the tutorial has no steps. */
TutorialBaseSo* InstallTutorial(platform::Scene& scene);
/* The same over the game's own screens (home, task list, level start). */
TutorialBaseSo* InstallTutorialOverGameScreens(platform::Scene& scene);

}  // namespace carlot::tutorial

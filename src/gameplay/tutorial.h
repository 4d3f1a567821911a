#pragma once

namespace carlot::gameplay {

/* The first-level tutorial (`TutorialBaseSo`) as the gameplay manager drives it: started with the
   first run, stopped when that run is left, and the keeper of the task-tutorial flag and the
   current step the lot sets. A scene service of this type, registered by the tutorial; without
   one the start is reported as an error and `KeptTutorialState` keeps the flag and the step. */
class ITutorial {
public:
    virtual ~ITutorial() = default;
    virtual void Init() = 0;
    virtual void DeInit() = 0;
    /* -1: the first task became affordable and its tutorial is due; 1: it was shown. */
    virtual int GetTaskTutorialTriggered() const = 0;
    virtual void SetTaskTutorialTriggered(int value) = 0;
    virtual void SetCurrentStep(int step) = 0;
};

/* The stand-in of a scene without a tutorial: nothing starts, the flag and the step are kept. */
class KeptTutorialState final : public ITutorial {
public:
    void Init() override {}
    void DeInit() override {}
    int GetTaskTutorialTriggered() const override { return _taskTutorialTriggered; }
    void SetTaskTutorialTriggered(int value) override { _taskTutorialTriggered = value; }
    void SetCurrentStep(int step) override { _currentStep = step; }
    int CurrentStep() const { return _currentStep; }

private:
    int _taskTutorialTriggered = 0;
    int _currentStep = 0;
};

}  // namespace carlot::gameplay

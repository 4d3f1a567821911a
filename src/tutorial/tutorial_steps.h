#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/event_system_manager.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::tutorial {

class TutorialBaseSo;

/* One step of the first-level tutorial: it waits for an event of the bus, changes the home
   screen and completes (the tutorial then counts one step more). Steps passed at an earlier
   launch only restore what they revealed (`InvokeAfterEffect`). */
class TutorialStep : public platform::Object {
public:
    /* The event whose post shows the step. */
    foundation::EventId eventId = foundation::EventId::None;

    ~TutorialStep() override = default;

    /* The kind's name as the step list writes it ("GameStartUi"). */
    virtual std::string_view KindName() const = 0;

    /* A step not yet passed, at the tutorial's start. */
    virtual void Init() {}
    /* The step that is current at the tutorial's start (no kind does more here). */
    virtual void InitOnStepIsCurrent() {}
    /* A step passed at an earlier launch, at the tutorial's start. */
    virtual void InvokeAfterEffect() {}
    /* The step's event was posted (`args` null when the tutorial runs it itself). */
    virtual void Show(const foundation::EventArguments* args) = 0;

    /* What completing the step does (set by the tutorial at its start). */
    void OnComplete(std::function<void()> action) { _onComplete = std::move(action); }

    /* The tutorial the step belongs to; set before any other call. */
    void Bind(TutorialBaseSo& owner) { _owner = &owner; }

protected:
    void Complete() const {
        if (_onComplete) {
            _onComplete();
        }
    }
    TutorialBaseSo& Owner() const { return *_owner; }
    platform::Scene& Scene() const;

private:
    std::function<void()> _onComplete;
    TutorialBaseSo* _owner = nullptr;
};

/* Shows the level-start screen; the lot's clients start coming when it is closed. A scene
   without that screen passes the step at once. */
class GameStartUi final : public TutorialStep {
public:
    std::string_view KindName() const override { return "GameStartUi"; }
    void Show(const foundation::EventArguments* args) override;
};

/* Leads the player to the task list and to collecting a task: the home screen goes dark but
   for the task button, an arrow bounces over it, and inside the list an arrow points at the
   task. Closing the list without collecting leads there again; once a task was collected,
   the event (posted again by every station reaching level 3) shows nothing more. */
class ShowTaskStep final : public TutorialStep {
public:
    std::string_view KindName() const override { return "ShowTaskStep"; }
    void Init() override;
    void InvokeAfterEffect() override;
    void Show(const foundation::EventArguments* args) override;

    bool IsCompleted() const { return _isCompleted; }

private:
    void ClickAction();
    void TaskUiControllerOnHide();
    void CompleteStep();

    bool _isCompleted = false;
};

/* Reveals the letter button (the next lot's information) with a bouncing arrow. */
class NextLevelInfoStep final : public TutorialStep {
public:
    std::string_view KindName() const override { return "NextLevelInfoStep"; }
    void InvokeAfterEffect() override;
    void Show(const foundation::EventArguments* args) override;

private:
    void ClickAction();
};

/* Reveals the profit booster's button. */
class ActivateBoosterStep final : public TutorialStep {
public:
    std::string_view KindName() const override { return "ActivateBoosterStep"; }
    void InvokeAfterEffect() override;
    void Show(const foundation::EventArguments* args) override;
};

/* A step of the named kind, or nullptr for a name no kind has. */
std::unique_ptr<TutorialStep> MakeTutorialStep(std::string_view kind);

}  // namespace carlot::tutorial

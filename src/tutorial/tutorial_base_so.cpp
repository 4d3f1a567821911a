/*
 * Loads a list of tutorial steps, connects them to game events and keeps the progress as one index
 * in the preference store. Awake registers the service and reads the steps, and Init then runs the
 * after-effects of passed steps and subscribes the remaining ones. When a step completes, its
 * callback advances the stored index. The event listeners hold raw pointers to steps owned by
 * `_steps`, so DeInit has to run before that list is replaced or destroyed.
 */
#include "tutorial/tutorial_base_so.h"

#include "economy/investor_offer_manager.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/resources.h"
#include "tutorial/tutorial_screen_links.h"

namespace carlot::tutorial {

namespace {

// Tag of a step's Show listener on its event.
constexpr int kShowTag = 0;

// Matches the exact enum name by trying the values from 0 up to StationUpgrade. An event numbered
// above StationUpgrade would not be found, so the bound must move if the enum grows past it.
std::optional<foundation::EventId> ParseEventId(const std::string& name) {
    for (int value = 0; value <= static_cast<int>(foundation::EventId::StationUpgrade); ++value) {
        const auto id = static_cast<foundation::EventId>(value);
        if (foundation::EnumName(id) == name) {
            return id;
        }
    }
    return std::nullopt;
}

}  // namespace

// All or nothing: the first bad entry discards the steps already read. Indexes in the messages
// count from 0, so a bad kind in the third entry is reported as "step 2". `error` may be null, and
// it is left untouched on success.
std::optional<std::vector<std::unique_ptr<TutorialStep>>> TutorialBaseSo::ReadSteps(
    const platform::Json& json, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error != nullptr) {
            *error = why;
        }
        return std::nullopt;
    };
    const auto list = json.is_object() ? json.find("TutorialSteps") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        return fail("no \"TutorialSteps\" list");
    }
    std::vector<std::unique_ptr<TutorialStep>> steps;
    for (size_t i = 0; i < list->size(); ++i) {
        const platform::Json& entry = (*list)[i];
        const std::string where = "step " + std::to_string(i);
        if (!entry.is_object() || !entry.contains("kind") || !entry["kind"].is_string() ||
            !entry.contains("eventId") || !entry["eventId"].is_string()) {
            return fail(where + " needs a \"kind\" and an \"eventId\" name");
        }
        const std::string kind = entry["kind"].get<std::string>();
        std::unique_ptr<TutorialStep> step = MakeTutorialStep(kind);
        if (!step) {
            return fail(where + ": no step kind is called \"" + kind + "\"");
        }
        const std::string event = entry["eventId"].get<std::string>();
        const std::optional<foundation::EventId> id = ParseEventId(event);
        if (!id) {
            return fail(where + ": no event is called \"" + event + "\"");
        }
        step->eventId = *id;
        steps.push_back(std::move(step));
    }
    return steps;
}

void TutorialBaseSo::Awake() {
    // Registered before the steps are loaded, so the scene has its tutorial service even when the
    // list cannot be read.
    GetScene().Services().Set<gameplay::ITutorial>(this);
    const platform::Resources* resources = GetScene().GetService<platform::Resources>();
    if (resources == nullptr) {
        return;
    }
    std::string error;
    std::optional<platform::Json> json = resources->LoadJson(kAssetName, &error);
    std::optional<std::vector<std::unique_ptr<TutorialStep>>> steps;
    if (json) {
        steps = ReadSteps(*json, &error);
    }
    if (!steps) {
        platform::Log::Error(std::string("The tutorial has no steps: ") + kAssetName + ": " +
                             error);
        return;
    }
    SetSteps(std::move(*steps));
}

void TutorialBaseSo::OnDestroy() {
    DeInit();
    // Another tutorial may have taken over the service since; its registration must survive.
    if (GetScene().GetService<gameplay::ITutorial>() == this) {
        GetScene().Services().Set<gameplay::ITutorial>(nullptr);
    }
}

void TutorialBaseSo::SetSteps(std::vector<std::unique_ptr<TutorialStep>> steps) {
    // Must come before the assignment, which frees the old steps while their listeners would still
    // point at them. The new steps are only bound here and react to events after the next Init.
    DeInit();
    _steps = std::move(steps);
    for (const auto& step : _steps) {
        step->Bind(*this);
    }
}

// With four steps and a stored index of 2, steps 0 and 1 only run their after-effect, step 2 is
// initialised as the current one, and step 3 is initialised and already listens too. An index of 4
// leaves no step listening.
void TutorialBaseSo::Init() {
    const int current = CurrentStep();
    for (size_t i = 0; i < _steps.size(); ++i) {
        TutorialStep* step = _steps[i].get();
        const int index = static_cast<int>(i);
        if (index < current) {
            step->InvokeAfterEffect();
            continue;
        }
        step->Init();
        if (index == current) {
            step->InitOnStepIsCurrent();
        }
        // Removing first keeps a repeated Init from subscribing the same step twice.
        foundation::EventSystemManager::Of(GetScene())
            .RemoveListener(step->eventId, step, kShowTag);
        foundation::EventSystemManager::Of(GetScene())
            .ListenEvent(
                step->eventId, step,
                [step](const foundation::EventArguments& args) { step->Show(&args); }, kShowTag);
        step->OnComplete([this] { CompleteStep(); });
    }
}

void TutorialBaseSo::DeInit() {
    for (const auto& step : _steps) {
        foundation::EventSystemManager::Of(GetScene())
            .RemoveListener(step->eventId, step.get(), kShowTag);
    }
}

void TutorialBaseSo::CompleteStep() {
    SetCurrentStep(CurrentStep() + 1);
}

// Without a preference store the tutorial stays at step 0, since SetCurrentStep has nowhere to
// write.
int TutorialBaseSo::CurrentStep() const {
    const auto* store = GetScene().GetService<platform::IPreferenceStore>();
    return store != nullptr ? store->GetInt(kCurrentStepKey, 0) : 0;
}

void TutorialBaseSo::SetCurrentStep(int step) {
    auto* store = GetScene().GetService<platform::IPreferenceStore>();
    if (store == nullptr) {
        return;
    }
    const int stored = store->GetInt(kCurrentStepKey, 0);
    // Going from 3 back to 1 in a five-step list shows step 3 before 1 is stored. The size check
    // covers a finished tutorial, whose stored index lies past the last step. Because the write
    // follows Show, the value passed in is the one that remains.
    if (step < stored && stored < static_cast<int>(_steps.size())) {
        _steps[static_cast<size_t>(stored)]->Show(nullptr);
    }
    store->SetInt(kCurrentStepKey, step);
}

int TutorialBaseSo::GetTaskTutorialTriggered() const {
    const auto* store = GetScene().GetService<platform::IPreferenceStore>();
    return store != nullptr ? store->GetInt(kTaskTutorialKey, 0) : 0;
}

void TutorialBaseSo::SetTaskTutorialTriggered(int value) {
    if (auto* store = GetScene().GetService<platform::IPreferenceStore>()) {
        store->SetInt(kTaskTutorialKey, value);
    }
}

bool TutorialBaseSo::FreeKingsOfferActive() {
    return economy::InvestorOfferManager::IsFreeOfferAvailable();
}

void TutorialBaseSo::SetFreeKingsOfferActive() {
    economy::InvestorOfferManager::SetFreeKingsOfferActive();
}

TutorialBaseSo* InstallTutorial(platform::Scene& scene) {
    return scene.CreateObject("TutorialBaseSo")->AddComponent<TutorialBaseSo>();
}

TutorialBaseSo* InstallTutorialOverGameScreens(platform::Scene& scene) {
    scene.CreateObject("TutorialScreenLinks")->AddComponent<TutorialScreenLinks>();
    return InstallTutorial(scene);
}

}  // namespace carlot::tutorial

#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "gameplay/camera_rig.h"
#include "gameplay/screens.h"
#include "gameplay/tutorial.h"
#include "platform/scene.h"
#include "tasks/task_screen.h"

namespace carlot::test {

/* Recording stand-ins of the screens, camera and tutorial the game drives: each notes its calls
   in order as short texts ("SetAllButtons(false)") in one shared list, so a test reads the
   whole conversation. `Install` registers all of them on a scene. */
struct RecordingSeams {
    std::vector<std::string> calls;

    struct Home final : gameplay::IHomeScreen {
        RecordingSeams* log = nullptr;
        // Not owned; holds whatever the last `Init` passed, which may be null.
        tasks::TaskManager* taskManager = nullptr;
        void Init(tasks::TaskManager* tasks) override {
            taskManager = tasks;
            log->calls.push_back(tasks != nullptr ? "Home.Init(tasks)" : "Home.Init(null)");
        }
        void SetAllButtons(bool enabled) override {
            log->calls.push_back(std::string("Home.SetAllButtons(") + (enabled ? "true" : "false") +
                                 ")");
        }
        void Show(std::function<void()> onComplete) override {
            log->calls.push_back("Home.Show");
            // The callback runs at once, after the entry is written, so calls it makes appear
            // behind "Home.Show" in the log. An empty std::function must be skipped because
            // calling one throws.
            if (onComplete) {
                onComplete();
            }
        }
    };
    struct TopBar final : gameplay::ITopBar {
        RecordingSeams* log = nullptr;
        void Show(std::function<void()> onComplete) override {
            log->calls.push_back("TopBar.Show");
            if (onComplete) {
                onComplete();
            }
        }
    };
    struct Resolution final : gameplay::IScreenResolution {
        RecordingSeams* log = nullptr;
        void Init() override { log->calls.push_back("Resolution.Init"); }
    };
    struct Registry final : gameplay::IScreenRegistry {
        RecordingSeams* log = nullptr;
        void Initialize() override { log->calls.push_back("Registry.Initialize"); }
    };
    struct Camera final : gameplay::ICameraRig {
        RecordingSeams* log = nullptr;
        // The log entry carries no arguments, so a test checks the values of the last `Init` here.
        glm::vec2 bounds{0.0f};
        float startPoint = 0.0f;
        void Init(const glm::vec2& b, float start) override {
            bounds = b;
            startPoint = start;
            log->calls.push_back("Camera.Init");
        }
    };
    struct Tutorial final : gameplay::ITutorial {
        RecordingSeams* log = nullptr;
        // A test can preset this to choose what the game reads back; reading it leaves no log
        // entry.
        int taskTutorialTriggered = 0;
        int step = 0;
        void Init() override { log->calls.push_back("Tutorial.Init"); }
        void DeInit() override { log->calls.push_back("Tutorial.DeInit"); }
        int GetTaskTutorialTriggered() const override { return taskTutorialTriggered; }
        void SetTaskTutorialTriggered(int value) override {
            taskTutorialTriggered = value;
            log->calls.push_back("Tutorial.SetTaskTutorialTriggered(" + std::to_string(value) +
                                 ")");
        }
        void SetCurrentStep(int value) override {
            step = value;
            log->calls.push_back("Tutorial.SetCurrentStep(" + std::to_string(value) + ")");
        }
    };
    struct TaskScreen final : tasks::ITaskScreen {
        RecordingSeams* log = nullptr;
        // The prefix is "Tasks.", not the struct's name, so a filter for these calls has to be
        // "Tasks.".
        void SetNotificationPoint(bool anyAchieved) override {
            log->calls.push_back(std::string("Tasks.SetNotificationPoint(") +
                                 (anyAchieved ? "true" : "false") + ")");
        }
        void ShowCompletedText() override { log->calls.push_back("Tasks.ShowCompletedText"); }
    };

    Home home;
    TopBar topBar;
    Resolution resolution;
    Registry registry;
    Camera camera;
    Tutorial tutorial;
    TaskScreen taskScreen;

    RecordingSeams() {
        home.log = topBar.log = resolution.log = registry.log = this;
        camera.log = tutorial.log = taskScreen.log = this;
    }
    RecordingSeams(const RecordingSeams&) = delete;
    RecordingSeams& operator=(const RecordingSeams&) = delete;

    /* Registers every stand-in as the scene's service of its contract. */
    void Install(platform::Scene& scene) {
        platform::ServiceRegistry& services = scene.Services();
        services.Set<gameplay::IHomeScreen>(&home);
        services.Set<gameplay::ITopBar>(&topBar);
        services.Set<gameplay::IScreenResolution>(&resolution);
        services.Set<gameplay::IScreenRegistry>(&registry);
        services.Set<gameplay::ICameraRig>(&camera);
        services.Set<gameplay::ITutorial>(&tutorial);
        services.Set<tasks::ITaskScreen>(&taskScreen);
    }
    /* The calls so far (only those of the given stand-ins, "Home.", "Camera.", when named),
       then forgets them all. */
    std::vector<std::string> Take(std::initializer_list<std::string_view> only = {}) {
        // Entries that match no prefix are dropped too, not kept for later. With "Home.Show" and
        // "Camera.Init" logged, Take({"Camera."}) returns just "Camera.Init", and a Take() right
        // after it returns nothing.
        std::vector<std::string> out;
        for (std::string& call : calls) {
            // Without prefixes this starts out true and everything is taken; otherwise one
            // matching prefix is enough.
            bool wanted = only.size() == 0;
            for (std::string_view prefix : only) {
                wanted = wanted || call.starts_with(prefix);
            }
            if (wanted) {
                out.push_back(std::move(call));
            }
        }
        calls.clear();
        return out;
    }
};

}  // namespace carlot::test

#pragma once

#include <functional>

#include "foundation/scene_services.h"

namespace carlot::tasks {
class TaskManager;
}

namespace carlot::gameplay {

/* The screens the start-up and the run switch drive. Each is a scene service of its contract
   type, registered by the screen that serves it (`scene.Services().Set<IHomeScreen>(this)`).
   In a scene without one (headless runs) the call goes to a silent null object and the missing
   screen is reported once ("UI Not Exist HomeUiController"). */

/* The home screen (`HomeUiController`): the task list button and the station buttons. */
class IHomeScreen {
public:
    virtual ~IHomeScreen() = default;
    /* Binds the task list of the run that starts now. */
    virtual void Init(tasks::TaskManager* taskManager) = 0;
    /* Switches every button on or off (off while the first tutorial runs). */
    virtual void SetAllButtons(bool enabled) = 0;
    /* Fades in; `onComplete` (may be empty) runs when it is shown. */
    virtual void Show(std::function<void()> onComplete) = 0;
};

/* The top bar (`TopBarUiController`): money and level. */
class ITopBar {
public:
    virtual ~ITopBar() = default;
    /* Fades in; `onComplete` (may be empty) runs when it is shown. */
    virtual void Show(std::function<void()> onComplete) = 0;
};

/* The render size (`ScreenResolutionManager`): set once by the entry point at creation, to 75 %
   of the display's native resolution. Nothing is reported when there is none. */
class IScreenResolution {
public:
    virtual ~IScreenResolution() = default;
    virtual void Init() = 0;
};

/* The screen registry (`UiManager`) as the entry point sees it: switched on at creation and by
   the test entry point. */
class IScreenRegistry {
public:
    virtual ~IScreenRegistry() = default;
    virtual void Initialize() = 0;
};

class NullHomeScreen final : public IHomeScreen {
public:
    void Init(tasks::TaskManager*) override {}
    void SetAllButtons(bool) override {}
    void Show(std::function<void()>) override {}
};

class NullTopBar final : public ITopBar {
public:
    void Show(std::function<void()>) override {}
};

/* The scene's home screen, else a silent one (reported once as missing). */
inline IHomeScreen& HomeScreenOf(platform::Scene& scene) {
    return foundation::ScreenOr<IHomeScreen, NullHomeScreen>(scene, "HomeUiController");
}

/* The scene's top bar, else a silent one (reported once as missing). */
inline ITopBar& TopBarOf(platform::Scene& scene) {
    return foundation::ScreenOr<ITopBar, NullTopBar>(scene, "TopBarUiController");
}

}  // namespace carlot::gameplay

#pragma once

#include <functional>

#include "foundation/scene_services.h"
#include "platform/notification.h"

namespace carlot::gameplay {
struct RunAssetData;
}

namespace carlot::ui {

class MeroButton;
class TutorialArrow;

/* What the first-level tutorial changes on the screens beyond what the start-up drives
   (gameplay/screens.h); it closes the station popups through their screen. Each is a scene service
   of its contract type, registered by the screen that serves it; a scene without one gets a silent
   null object and the missing screen is reported once. */

/* The home screen (`HomeUiController`) as the tutorial sees it. */
class ITutorialHomeScreen {
public:
    virtual ~ITutorialHomeScreen() = default;
    /* Darkens everything but the revealed buttons (or lifts the dark layer). */
    virtual void DarkMode(bool dark) = 0;
    /* Shows or hides the profit booster's button. */
    virtual void SetProfitRewardedButton(bool shown) = 0;
    /* The task list button and the letter (next lot) button; nullptr when absent. */
    virtual MeroButton* TaskButton() = 0;
    virtual MeroButton* LetterButton() = 0;
    /* The arrows over those two buttons; nullptr when absent. */
    virtual TutorialArrow* TaskArrow() = 0;
    virtual TutorialArrow* RenovateArrow() = 0;
};

/* The task list (`TaskUiController`) as the tutorial sees it. */
class ITutorialTaskScreen {
public:
    virtual ~ITutorialTaskScreen() = default;
    /* Raised when the list starts to hide. */
    virtual platform::Notification<>& OnHide() = 0;
    /* The arrow over the task to collect; nullptr when absent. */
    virtual TutorialArrow* Arrow() = 0;
};

/* The level-start screen (`LevelStartUiController`). */
class ILevelStartScreen {
public:
    virtual ~ILevelStartScreen() = default;
    /* Shows the lot about to be played; `onComplete` runs when the screen is closed. */
    virtual void Show(const gameplay::RunAssetData* run, std::function<void()> onComplete) = 0;
};

class NullTutorialHomeScreen final : public ITutorialHomeScreen {
public:
    void DarkMode(bool) override {}
    void SetProfitRewardedButton(bool) override {}
    MeroButton* TaskButton() override { return nullptr; }
    MeroButton* LetterButton() override { return nullptr; }
    TutorialArrow* TaskArrow() override { return nullptr; }
    TutorialArrow* RenovateArrow() override { return nullptr; }
};

class NullTutorialTaskScreen final : public ITutorialTaskScreen {
public:
    platform::Notification<>& OnHide() override { return _onHide; }
    TutorialArrow* Arrow() override { return nullptr; }

private:
    platform::Notification<> _onHide;
};

class NullLevelStartScreen final : public ILevelStartScreen {
public:
    void Show(const gameplay::RunAssetData*, std::function<void()>) override {}
};

inline ITutorialHomeScreen& TutorialHomeOf(platform::Scene& scene) {
    return foundation::ScreenOr<ITutorialHomeScreen, NullTutorialHomeScreen>(scene,
                                                                             "HomeUiController");
}

inline ITutorialTaskScreen& TutorialTaskScreenOf(platform::Scene& scene) {
    return foundation::ScreenOr<ITutorialTaskScreen, NullTutorialTaskScreen>(scene,
                                                                             "TaskUiController");
}

inline ILevelStartScreen& LevelStartScreenOf(platform::Scene& scene) {
    return foundation::ScreenOr<ILevelStartScreen, NullLevelStartScreen>(scene,
                                                                         "LevelStartUiController");
}

}  // namespace carlot::ui

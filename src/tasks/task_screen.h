#pragma once

#include "foundation/scene_services.h"

namespace carlot::tasks {

/* The task list screen (`TaskUiController`) as the task manager drives it. A scene service of
   this type, registered by the screen; in a scene without one the calls go to a silent null
   object and the missing screen is reported once ("UI Not Exist TaskUiController"). */
class ITaskScreen {
public:
    virtual ~ITaskScreen() = default;
    /* Shows or hides the marker that some task can be completed. */
    virtual void SetNotificationPoint(bool anyAchieved) = 0;
    /* Shows the text that every task of the run is completed. */
    virtual void ShowCompletedText() = 0;
};

class NullTaskScreen final : public ITaskScreen {
public:
    void SetNotificationPoint(bool) override {}
    void ShowCompletedText() override {}
};

/* The scene's task screen, else a silent one (reported once as missing). */
inline ITaskScreen& TaskScreenOf(platform::Scene& scene) {
    return foundation::ScreenOr<ITaskScreen, NullTaskScreen>(scene, "TaskUiController");
}

}  // namespace carlot::tasks

#pragma once

#include "platform/scene.h"
#include "ui/tutorial_screens.h"

namespace carlot::tutorial {

/* What the tutorial asks of the screens, answered by the game's own screens: the home screen
   (`HomeUiController`), the task list (`TaskUiController`) and the level-start screen
   (`LevelStartUiController`), found through the screen registry when asked. The arrows are the
   screens' arrow objects, made bouncing arrows on first use. Without a level-start screen its
   completion runs at once, so the lot's clients still come. Registers the three contracts as
   scene services. */
class TutorialScreenLinks : public platform::Component,
                            public ui::ITutorialHomeScreen,
                            public ui::ITutorialTaskScreen,
                            public ui::ILevelStartScreen {
public:
    // ui::ITutorialHomeScreen
    void DarkMode(bool dark) override;
    void SetProfitRewardedButton(bool shown) override;
    ui::MeroButton* TaskButton() override;
    ui::MeroButton* LetterButton() override;
    ui::TutorialArrow* TaskArrow() override;
    ui::TutorialArrow* RenovateArrow() override;

    // ui::ITutorialTaskScreen
    platform::Notification<>& OnHide() override;
    ui::TutorialArrow* Arrow() override;

    // ui::ILevelStartScreen
    void Show(const gameplay::RunAssetData* run, std::function<void()> onComplete) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    platform::Notification<> _noTaskList;
};

}  // namespace carlot::tutorial

#include <gtest/gtest.h>

#include "platform/ui/rect_transform.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "ui/interface_fixture.h"
#include "ui/picture_fixture.h"
#include "ui/screen_elements.h"
#include "ui/tutorial_arrow.h"

namespace carlot::tutorial {
namespace {

using platform::ui::UiQuery;

// The home screen darkened by the task step with its bouncing arrow over the task button, on a
// 1080 x 2340 phone; written to the build folder (tutorial_task_arrow.png) for a look.
TEST(TutorialPicture, TheTaskArrowBouncesOverTheTaskButtonOfTheDarkenedHome) {
    ui::testing::InterfaceScene ui;
    ui.system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
    platform::GameObject* home = ui.Load("ui/home.json");
    ui.Load("ui/top_bar.json");
    platform::GameObject* arrowObject = ui::FindElement(*home, "taskArrow");
    ASSERT_NE(arrowObject, nullptr);
    auto* arrow = arrowObject->GetComponent<ui::TutorialArrow>();
    if (arrow == nullptr) {
        arrow = arrowObject->AddComponent<ui::TutorialArrow>();
    }
    if (platform::GameObject* dark = ui::FindElement(*home, "m_darkBg")) {
        dark->SetActive(true);
    }
    arrow->Animate();
    ui.Frames(9);  // half way down its bounce

    platform::ui::RgbaImage image(ui.system->Screen().width, ui.system->Screen().height,
                                  {0.42f, 0.72f, 0.36f, 1});
    platform::ui::RasterizeDrawList(ui.system->BuildDrawList(), ui.system->Fonts()->Atlas(), image);
    ui::testing::WritePicture(image, "tutorial_task_arrow.png");

    UiQuery query(*ui.system);
    const auto shown = query.Inspect("HomeUiController/taskArrow/Arrow");
    ASSERT_TRUE(shown.visible);
    const platform::ui::Rect task = query.Inspect("HomeUiController/m_taskButton").screenRect;
    // The arrow stands over the task button, and its yellow is drawn.
    EXPECT_GT(shown.screenRect.y, task.y);
    EXPECT_NEAR(shown.screenRect.x + shown.screenRect.width / 2, task.x + task.width / 2,
                task.width / 2);
    EXPECT_GT(ui::testing::CountNear(image, shown.screenRect,
                                     {0xFF / 255.0f, 0xC8 / 255.0f, 0x3D / 255.0f, 1.0f}),
              100);
}

}  // namespace
}  // namespace carlot::tutorial

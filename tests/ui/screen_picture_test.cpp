#include <gtest/gtest.h>

#include <string>

#include "platform/ui/rect_transform.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "ui/interface_fixture.h"
#include "ui/picture_fixture.h"

namespace carlot::ui {
namespace {

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::RgbaImage;
using platform::ui::UiQuery;
using testing::InterfaceScene;

using testing::CountNear;
using testing::Distance;

// The home screen with the top bar and the open task list, drawn on the processor by the draw
// list's rules on a 1080 x 2340 phone (render size 810 x 1755). The picture is written to the
// build folder (ui_home.png) for a look.
TEST(ScreenPicture, HomeScreenDrawsItsButtonsLabelsAndIcons) {
    InterfaceScene ui;
    ui.system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
    ui.Load("ui/home.json");
    ui.Load("ui/top_bar.json");
    platform::GameObject* numbers = ui.Load("ui/number_text.json");
    platform::GameObject* money = ui.Load("ui/money_text.json", numbers);
    money->GetComponent<platform::ui::RectTransform>()->SetPosition(glm::vec2(300, 900));
    UiQuery query(*ui.system);
    const auto* fonts = ui.system->Fonts();
    RgbaImage image(ui.system->Screen().width, ui.system->Screen().height,
                    {0.42f, 0.72f, 0.36f, 1});
    platform::ui::RasterizeDrawList(ui.system->BuildDrawList(), fonts->Atlas(), image);
    testing::WritePicture(image, "ui_home.png");

    // The task button: its blue body beside its icon; the icon white.
    const Rect task = query.Inspect("HomeUiController/m_taskButton").screenRect;
    const Color blue{0x57 / 255.0f, 0x7D / 255.0f, 1.0f, 1.0f};
    EXPECT_LT(Distance(image.At(static_cast<int>(task.x + 0.08f * task.width),
                                static_cast<int>(task.y + 0.5f * task.height)),
                       blue),
              0.02f);
    EXPECT_GT(CountNear(image, query.Inspect("HomeUiController/m_taskButton/Icon").screenRect,
                        {1, 1, 1, 1}),
              200);
    // Rounded corners: the very corner shows the lot behind.
    EXPECT_LT(Distance(image.At(static_cast<int>(task.x) + 1, static_cast<int>(task.y) + 1),
                       {0.42f, 0.72f, 0.36f, 1}),
              0.05f);
    // The cash "6" is white letters on the dark pill; the coin icon gold.
    EXPECT_GT(
        CountNear(image, query.Inspect("TopBarUiController/m_cashText").screenRect, {1, 1, 1, 1}),
        100);
    EXPECT_GT(CountNear(image, query.Inspect("TopBarUiController/CoinIcon").screenRect,
                        fonts->FindIcon("ic_coin")->color),
              300);
    // The hidden darkening image darkens nothing.
    EXPECT_LT(Distance(image.At(400, 700), {0.42f, 0.72f, 0.36f, 1}), 0.02f);
}

// The task list open over the home screen with 13 rows, scrolled to the top: rows inside the
// window are drawn, the list is cut at the window's edges (ui_tasks.png).
TEST(ScreenPicture, TaskListShowsItsRowsInsideItsWindowOnly) {
    InterfaceScene ui;
    ui.system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
    ui.Load("ui/home.json");
    ui.Load("ui/task_list.json");
    UiQuery query(*ui.system);
    platform::GameObject* holder = query.Find("TaskUiController/m_taskHolder");
    for (int i = 0; i < 13; ++i) {
        ui.Load("ui/task_row.json", holder);
    }
    RgbaImage image(ui.system->Screen().width, ui.system->Screen().height,
                    {0.42f, 0.72f, 0.36f, 1});
    platform::ui::RasterizeDrawList(ui.system->BuildDrawList(), ui.system->Fonts()->Atlas(), image);
    testing::WritePicture(image, "ui_tasks.png");

    const Rect window = query.Inspect("TaskUiController/Viewport").screenRect;
    const Color panel{0xF4 / 255.0f, 0xF6 / 255.0f, 0xFB / 255.0f, 1.0f};
    const Color blue{0x57 / 255.0f, 0x7D / 255.0f, 1.0f, 1.0f};
    // Just below the window the panel shows, not the next row's blue button.
    const Rect below{window.x, window.y - 14.0f, window.width, 12.0f};
    EXPECT_EQ(CountNear(image, below, blue), 0);
    EXPECT_GT(CountNear(image, below, panel), static_cast<int>(0.8f * below.width * below.height));
    // The first row's price button is blue with white text.
    const Rect price = query.Inspect("TaskUiController/m_requirementText").screenRect;
    EXPECT_GT(CountNear(image, price, blue), 100);
    EXPECT_GT(CountNear(image, price, {1, 1, 1, 1}), 50);
}

}  // namespace
}  // namespace carlot::ui

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/rect_transform.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/ui_query.h"
#include "ui/interface_fixture.h"
#include "ui/mero_tmp.h"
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

// A money text rising from a station passes under the screens: centred on any home button or
// on the top bar's cash, it leaves the element as it was (its rounded corners aside), while it
// shows around it (ui_money_under_buttons.png, the last case).
TEST(ScreenPicture, MoneyTextPassesUnderTheHomeButtonsAndTheTopBar) {
    for (const char* path :
         {"HomeUiController/m_taskButton", "HomeUiController/m_letterButton",
          "HomeUiController/m_inventoryButton", "HomeUiController/m_settingsButton",
          "HomeUiController/m_button", "TopBarUiController/CashPanel"}) {
        SCOPED_TRACE(path);
        InterfaceScene ui;
        ui.system->SetScreen(platform::ui::RenderSizeFor(1080, 2340));
        ui.Load("ui/home.json");
        ui.Load("ui/top_bar.json");
        platform::GameObject* numbers = ui.Load("ui/number_text.json");
        const Rect element = UiQuery(*ui.system).Inspect(path).screenRect;
        const auto draw = [&] {
            RgbaImage image(ui.system->Screen().width, ui.system->Screen().height,
                            {0.42f, 0.72f, 0.36f, 1});
            platform::ui::RasterizeDrawList(ui.system->BuildDrawList(), ui.system->Fonts()->Atlas(),
                                            image);
            return image;
        };
        const RgbaImage without = draw();
        platform::GameObject* money = ui.Load("ui/money_text.json", numbers);
        money->GetComponent<MeroTMP>()->SetText("<sprite=\"ic_coin\" index=0> 888.88M");
        money->GetComponent<platform::ui::RectTransform>()->SetPosition(element.Center());
        const RgbaImage with = draw();
        testing::WritePicture(with, "ui_money_under_buttons.png");

        // Pixels of a rectangle that the text changed by more than `by`.
        const auto changed = [&](const Rect& rect, float by) {
            int count = 0;
            for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.Max().y); ++y) {
                for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.Max().x); ++x) {
                    count += Distance(with.At(x, y), without.At(x, y)) > by ? 1 : 0;
                }
            }
            return count;
        };
        // Inside the element, clear of its rounded corners, at most what shows through the
        // slightly see-through settings button and cash pill.
        const Rect inner{element.x + 0.2f * element.width, element.y + 0.2f * element.height,
                         0.6f * element.width, 0.6f * element.height};
        EXPECT_EQ(changed(inner, 0.1f), 0);
        // The text is there: a band as wide as the text's box across the element's middle, on
        // the screen.
        const Rect screen{0.0f, 0.0f, static_cast<float>(with.width),
                          static_cast<float>(with.height)};
        const Rect band = screen.Intersect(
            Rect{element.Center().x - 200.0f, element.Center().y - 20.0f, 400.0f, 40.0f});
        EXPECT_GT(changed(band, 0.01f), 100);
    }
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

/*
 * Loads the interface layouts into fresh scenes and checks them through object paths, as a
 * screen's code or a finger would reach them, without drawing a picture. The tests cover loading,
 * the place and reach of buttons on several phone shapes, a tap's way to its listener and sound,
 * and both ends of a scrolled list. Screen rectangles have y growing upwards, so y is the bottom
 * edge and y + height the top edge.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_query.h"
#include "ui/interface_fixture.h"
#include "ui/mero_button.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {
namespace {

using platform::GameObject;
using platform::ui::ElementInfo;
using platform::ui::UiQuery;
using testing::InterfaceScene;

TEST(ScreenLayouts, EveryShippedLayoutLoadsWithTheGamesComponents) {
    // Each layout gets its own scene, so none can lean on objects left by the one before, and a
    // failed load does not stop the remaining names.
    for (const char* name : {"ui/home.json", "ui/top_bar.json", "ui/task_list.json",
                             "ui/task_row.json", "ui/number_text.json", "ui/money_text.json"}) {
        SCOPED_TRACE(name);
        InterfaceScene ui;
        EXPECT_NE(ui.Load(name), nullptr);
    }
}

// The home screen and the top bar on three phone shapes: every button the screens use is on
// the screen, big enough to tap and not covered by another one.
TEST(ScreenLayouts, HomeAndTopBarFitEveryPortraitScreen) {
    const char* buttons[] = {"HomeUiController/m_taskButton", "HomeUiController/m_letterButton",
                             "HomeUiController/m_inventoryButton",
                             "HomeUiController/m_settingsButton", "HomeUiController/m_button"};
    // The screen size is set before the layouts load, and a new scene per shape keeps one size
    // from affecting the next.
    for (const auto& native :
         {glm::ivec2(720, 1280), glm::ivec2(1080, 2340), glm::ivec2(1440, 3200)}) {
        SCOPED_TRACE(std::to_string(native.x) + "x" + std::to_string(native.y));
        InterfaceScene ui;
        const platform::ui::ScreenSize screen = platform::ui::RenderSizeFor(native.x, native.y);
        ui.system->SetScreen(screen);
        ui.Load("ui/home.json");
        ui.Load("ui/top_bar.json");
        UiQuery query(*ui.system);
        // At least 44 pixels at a width of 360.
        const float minimum = 44.0f * static_cast<float>(screen.width) / 360.0f;
        const platform::ui::Rect whole{0, 0, static_cast<float>(screen.width),
                                       static_cast<float>(screen.height)};
        // On the 1080 x 2340 phone the render width is 810, so the shorter side of a button must
        // be at least 44 * 810 / 360 = 99 pixels.
        for (const char* path : buttons) {
            SCOPED_TRACE(path);
            const ElementInfo info = query.Inspect(path);
            ASSERT_TRUE(info.found);
            EXPECT_TRUE(info.visible);
            EXPECT_TRUE(info.interactable);
            EXPECT_GE(std::min(info.screenRect.width, info.screenRect.height), minimum);
            // Cutting a rectangle to the screen leaves it unchanged only when it lies wholly
            // inside.
            EXPECT_EQ(whole.Intersect(info.screenRect), info.screenRect);
            // Its middle reaches the button itself.
            const auto hit = ui.system->Raycast(info.screenRect.Center());
            ASSERT_TRUE(hit);
            // The topmost hit may be the button or a direct child such as its icon; a deeper
            // descendant or another element fails.
            EXPECT_TRUE(query.Find(path) == hit.object ||
                        hit.object->GetParent() == query.Find(path));
        }
        const ElementInfo cash = query.Inspect("TopBarUiController/m_cashText");
        EXPECT_EQ(cash.text, "6");
        // The text's bottom edge must lie in the top fifth: above 1404 on a screen 1755 high.
        EXPECT_GT(cash.screenRect.y, 0.8f * static_cast<float>(screen.height));
        EXPECT_FALSE(query.Inspect("HomeUiController/m_darkBg").visible);
    }
}

TEST(ScreenLayouts, TappingTheTaskButtonRunsItsListenerWithTheButtonSound) {
    InterfaceScene ui;
    ui.Load("ui/home.json");
    UiQuery query(*ui.system);
    auto* task = query.Find("HomeUiController/m_taskButton")->GetComponent<MeroButton>();
    ASSERT_NE(task, nullptr);
    int opened = 0;
    task->AddListener([&] { ++opened; }, true);
    ui.Frames();
    ASSERT_TRUE(query.Tap("HomeUiController/m_taskButton"));
    ui.Frames(2);
    EXPECT_EQ(opened, 1);
    // The whole list is compared, so a second sound, or any other played earlier in this scene,
    // fails as well.
    EXPECT_EQ(ui.sound.played, std::vector<int>{static_cast<int>(services::AudioType::Button)});
}

TEST(ScreenLayouts, TaskListScrollsThirteenRowsFromTheTop) {
    InterfaceScene ui;
    ui.Load("ui/task_list.json");
    UiQuery query(*ui.system);
    GameObject* holder = query.Find("TaskUiController/m_taskHolder");
    ASSERT_NE(holder, nullptr);
    // The rows all load under the same holder, so the first and last children are the ends of the
    // list.
    for (int i = 0; i < 13; ++i) {
        ui.Load("ui/task_row.json", holder);
    }
    auto* scroll =
        query.Find("TaskUiController/m_scrollRect")->GetComponent<platform::ui::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    // Position 1 is the top of the list and 0 the bottom. No frame runs before the rectangles are
    // read, so the new position has to show in them at once.
    scroll->SetVerticalNormalizedPosition(1.0f);
    const platform::ui::Rect view = scroll->Viewport()->GetScreenRect();
    const platform::ui::Rect first =
        holder->GetChildren().front()->GetComponent<platform::ui::RectTransform>()->GetScreenRect();
    // The list keeps a margin of 8 at both ends. With a viewport from y 100 to 700, the first
    // row's top edge would be at 692 here and the last row's bottom edge at 108 after scrolling
    // down.
    EXPECT_NEAR(first.y + first.height, view.y + view.height - 8.0f, 0.01f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    const platform::ui::Rect last =
        holder->GetChildren().back()->GetComponent<platform::ui::RectTransform>()->GetScreenRect();
    EXPECT_NEAR(last.y, view.y + 8.0f, 0.01f);
    // Row fields the task rows fill in.
    EXPECT_NE(query.Find("TaskUiController/m_taskHolder/RegularTaskRow/m_requirementText")
                  ->GetComponent<MeroTMP>(),
              nullptr);
}

}  // namespace
}  // namespace carlot::ui

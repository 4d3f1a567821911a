/*
 * Drives buttons and a scroll view with injected touches and checks what they report. Touches are
 * queued on the system's PointerInput and handled when the scene runs a frame, so the tests
 * alternate Inject calls with Frames; a tap needs two frames, one for the press and one for the
 * release. Listeners record clicks and events per button. The TaskList tests add a masked list
 * whose drags take presses away from the rows and move the content, which can glide on after the
 * release. Screen y grows upwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/scroll_rect.h"
#include "platform_ui/ui_fixture.h"

namespace carlot::platform::ui {
namespace {

using testing::Placement;
using testing::UiScene;

constexpr float kFrame = 1.0f / 60.0f;

// A button that counts its clicks and writes down the pointer events it saw.
struct CountedButton {
    Button* button = nullptr;
    int clicks = 0;
    std::vector<std::string> events;
};

class PointerEvents : public ::testing::Test {
protected:
    // Returns the counter by value and without listeners; Listen is called later, on the variable
    // where the counter finally lives.
    CountedButton AddButton(Component& parent, const std::string& name,
                            const Placement& placement) {
        CountedButton counted;
        Image& image = ui.AddImage(parent, name, placement);
        counted.button = image.GetGameObject().AddComponent<Button>();
        return counted;
    }
    // The listeners keep a reference to `counted`, and its address is part of their keys, so it
    // must not move or die while the button can still fire. The numbers 0 to 3 keep the four keys
    // of one button apart.
    void Listen(CountedButton& counted) {
        counted.button->onClick.Add(ListenerKey{&counted, 0}, [&counted] { ++counted.clicks; });
        counted.button->onPointerDown.Add(ListenerKey{&counted, 1}, [&counted](PointerEventData&) {
            counted.events.push_back("down");
        });
        counted.button->onPointerUp.Add(ListenerKey{&counted, 2}, [&counted](PointerEventData&) {
            counted.events.push_back("up");
        });
        counted.button->onPointerExit.Add(ListenerKey{&counted, 3}, [&counted](PointerEventData&) {
            counted.events.push_back("exit");
        });
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ui.scene.RunFrame(kFrame);
        }
    }
    // Presses at `from`, moves in `steps` frames to `to`, releases there.
    void Gesture(glm::vec2 from, glm::vec2 to, int steps) {
        ui.system->Input().InjectDown(from);
        Frames();
        // One move per frame gives the list a steady speed: 300 pixels in 10 steps is 30 a frame,
        // or 1800 a second at kFrame. The last step lands on `to`, so the release adds no
        // movement.
        for (int i = 1; i <= steps; ++i) {
            ui.system->Input().InjectMove(from + (to - from) * (static_cast<float>(i) / steps));
            Frames();
        }
        ui.system->Input().InjectUp(to);
        Frames();
    }

    // `ui` has to be declared before `canvas`, which is created in it during construction.
    UiScene ui;
    Canvas& canvas = ui.AddCanvas("Hud");
};

TEST_F(PointerEvents, TapIsDownInOneFrameAndUpWithTheClickInTheNext) {
    CountedButton ok =
        AddButton(canvas, "ok", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 100}, {100, 100}});
    Listen(ok);
    Frames();
    EXPECT_FALSE(ui.system->IsPointerOverUIObject());
    ui.system->Input().InjectTap({150, 150});
    // The tap is queued as a whole, but its release waits for the next frame; handled together,
    // the pressed state could not be seen between frames.
    Frames();
    EXPECT_TRUE(ui.system->Pointer().PointerDown());
    EXPECT_TRUE(ok.button->IsPressed());
    EXPECT_TRUE(ui.system->IsPointerOverUIObject());
    EXPECT_EQ(ok.clicks, 0);
    Frames();
    EXPECT_TRUE(ui.system->Pointer().PointerUp());
    EXPECT_FALSE(ok.button->IsPressed());
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_EQ(ok.events, (std::vector<std::string>{"down", "up", "exit"}));
    Frames();
    EXPECT_FALSE(ui.system->Pointer().PointerUp());
    EXPECT_FALSE(ui.system->Pointer().PointerHeld());
}

TEST_F(PointerEvents, APressThatLeavesTheButtonIsNoClick) {
    CountedButton left =
        AddButton(canvas, "left", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}});
    CountedButton right =
        AddButton(canvas, "right", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {400, 0}});
    Listen(left);
    Listen(right);
    struct Case {
        const char* what;
        std::vector<glm::vec2> path;  // press at the first point, release at the last
        int leftClicks;
        int rightClicks;
    };
    // `left` covers x 0 to 200 and `right` 400 to 600, so 300 is the empty gap. Leaving the button
    // gives up the press: coming back does not restore it, and releasing over the other button
    // does not click that one either.
    const Case cases[] = {
        {"small wobble inside", {{100, 100}, {104, 97}, {100, 100}}, 1, 0},
        {"released on another button", {{100, 100}, {300, 100}, {500, 100}}, 0, 0},
        {"out and back in", {{100, 100}, {300, 100}, {100, 100}}, 0, 0},
        {"released on empty screen", {{500, 100}, {700, 100}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        left.clicks = right.clicks = 0;
        ui.system->Input().InjectDown(c.path.front());
        Frames();
        for (size_t i = 1; i < c.path.size(); ++i) {
            ui.system->Input().InjectMove(c.path[i]);
            Frames();
        }
        ui.system->Input().InjectUp(c.path.back());
        Frames();
        EXPECT_EQ(left.clicks, c.leftClicks);
        EXPECT_EQ(right.clicks, c.rightClicks);
        EXPECT_FALSE(left.button->IsPressed());
    }
}

TEST_F(PointerEvents, ButtonsThatAreNotInteractableDoNotClick) {
    RectTransform& panel =
        ui.AddElement(canvas, "panel", Placement{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}});
    // The group sits on the parent, so it reaches the button only through the hierarchy.
    auto* group = panel.GetGameObject().AddComponent<CanvasGroup>();
    CountedButton ok =
        AddButton(panel, "ok", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0}});
    Listen(ok);
    const auto tap = [&] {
        ui.system->Input().InjectTap({50, 50});
        Frames(2);
    };
    ok.button->SetInteractable(false);
    tap();
    EXPECT_EQ(ok.clicks, 0);
    // The button's own flag is on again from here, so only the group above holds it back;
    // IsInteractable has to combine the two.
    ok.button->SetInteractable(true);
    group->SetInteractable(false);
    tap();
    EXPECT_EQ(ok.clicks, 0);
    EXPECT_FALSE(ok.button->IsInteractable());
    group->SetInteractable(true);
    tap();
    EXPECT_EQ(ok.clicks, 1);
}

TEST_F(PointerEvents, MultiTouchOffFollowsOnlyTheFirstFinger) {
    CountedButton a = AddButton(canvas, "a", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {0, 0}});
    CountedButton b =
        AddButton(canvas, "b", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 200}, {400, 0}});
    Listen(a);
    Listen(b);
    PointerInput& input = ui.system->Input();
    input.InjectDown({100, 100}, 1);
    Frames();
    input.InjectDown({500, 100}, 2);  // a second finger: ignored
    input.InjectMove({510, 100}, 2);
    Frames();
    EXPECT_FLOAT_EQ(ui.system->Pointer().Position().x, 100.0f);
    // The ignored finger lifts first. Its release must not end the press of finger 1, which then
    // still clicks `a`.
    input.InjectUp({500, 100}, 2);
    input.InjectUp({100, 100}, 1);
    Frames();
    EXPECT_EQ(a.clicks, 1);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_TRUE(b.events.empty());
}

TEST_F(PointerEvents, SimulatedClickPassesThroughAtOnceAndInputCanBeSwitchedOff) {
    CountedButton ok =
        AddButton(canvas, "ok", Placement{{0, 0}, {0, 0}, {0, 0}, {200, 100}, {0, 0}});
    Listen(ok);
    // A click passed through an overlay's hole: at once, without waiting for frames.
    EXPECT_EQ(ui.system->SimulateClick({50, 50}), &ok.button->GetGameObject());
    // No frame has run since the call, so the click was delivered inside it.
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_EQ(ui.system->SimulateClick({900, 900}), nullptr);

    // Switched off during a press: the press is let go without a click, taps do nothing.
    ui.system->Input().InjectDown({50, 50});
    Frames();
    EXPECT_TRUE(ok.button->IsPressed());
    // The press is dropped inside this call, before another frame runs. The click count stays at 1
    // until input is switched on again; that one is the simulated click from above.
    ui.system->SetInputEnabled(false);
    EXPECT_FALSE(ok.button->IsPressed());
    ui.system->Input().InjectUp({50, 50});
    Frames();
    ui.system->Input().InjectTap({50, 50});
    Frames(2);
    EXPECT_EQ(ok.clicks, 1);
    EXPECT_TRUE(ui.system->Pointer().PointerUp());  // the pointer itself is still read
    ui.system->SetInputEnabled(true);
    ui.system->Input().InjectTap({50, 50});
    Frames(2);
    EXPECT_EQ(ok.clicks, 2);
}

// A task list: 13 rows of buttons in a scroll view 800 units tall.
class TaskList : public PointerEvents {
protected:
    // The content hangs from the viewport's top by its own top edge, so its anchored y is 0 at the
    // start of the list and grows as the list moves up. The frame at the end lays out the stack,
    // so that the tests read finished heights and positions.
    TaskList() {
        scroll = viewport.GetGameObject().AddComponent<ScrollRect>();
        viewport.GetGameObject().AddComponent<RectMask>();
        content = &ui.AddElement(viewport, "content",
                                 Placement{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
        auto* stack = content->GetGameObject().AddComponent<VerticalLayout>();
        stack->spacing = 10.0f;
        stack->fitHeight = true;
        for (int i = 0; i < 13; ++i) {
            rows.push_back(AddButton(*content, "row" + std::to_string(i),
                                     Placement{{0, 1}, {1, 1}, {0.5f, 1}, {0, 150}, {0, 0}}));
        }
        // Listening starts only when the vector is complete: push_back may move its elements, and
        // the listeners hold references to them.
        for (CountedButton& row : rows) {
            Listen(row);
        }
        scroll->SetContent(content);
        Frames();
    }
    float ContentY() const { return content->AnchoredPosition().y; }

    RectTransform& viewport = ui.AddElement(
        canvas, "viewport", Placement{{0, 0}, {0, 0}, {0, 0}, {800, 800}, {140, 500}});
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<CountedButton> rows;
    // 13 rows of 150 with 12 gaps of 10: 2070 tall, 1270 hidden below an 800 window.
    static constexpr float kHidden = 13 * 150 + 12 * 10 - 800;
};

TEST_F(TaskList, NormalisedPositionRunsFromTheBottomToTheTop) {
    EXPECT_FLOAT_EQ(content->GetRect().height, 2070.0f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-5f);
    scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(ContentY(), kHidden, 1e-3f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-5f);
    // The last row's bottom sits on the viewport's bottom.
    EXPECT_NEAR(
        rows.back().button->GetGameObject().GetComponent<RectTransform>()->GetScreenRect().y,
        500.0f, 1e-3f);
    scroll->SetVerticalNormalizedPosition(0.25f);
    // Position n scrolls away 1 - n of the hidden height: 0.75 * 1270 = 952.5.
    EXPECT_NEAR(ContentY(), 0.75f * kHidden, 1e-3f);
    scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(ContentY(), 0.0f, 1e-3f);
}

TEST_F(TaskList, DraggingTheListIsNoClickButATapOnARowIs) {
    // Drag up by 300 pixels over ten frames, starting on row 1.
    Gesture({540, 1000}, {540, 1300}, 10);
    EXPECT_NEAR(ContentY(), 300.0f, 25.0f);  // inertia may carry it a little further
    EXPECT_EQ(rows[1].clicks, 0);
    // The row was told the pointer is up as soon as the drag took the press over.
    EXPECT_EQ(rows[1].events, (std::vector<std::string>{"down", "up", "exit"}));
    // The glide has to bring row 9 into view. Its centre lies 9 * 160 + 75 = 1515 below the
    // content's top, so the list must have moved at least 1515 - 800 = 715, and the drag gave only
    // about 300. The 600 frames are ten seconds, enough for the speed to reach 0.
    Frames(600);
    EXPECT_FLOAT_EQ(scroll->Velocity().y, 0.0f);
    const float settled = ContentY();
    // A tap on a row that scrolled into view clicks that row only, and does not move the list.
    const glm::vec2 onRow =
        rows[9].button->GetGameObject().GetComponent<RectTransform>()->GetScreenRect().Center();
    ui.system->Input().InjectTap(onRow);
    Frames(2);
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].clicks, i == 9 ? 1 : 0);
    }
    EXPECT_EQ(ContentY(), settled);
}

TEST_F(TaskList, FlingKeepsMovingAndSlowsDown) {
    Gesture({540, 800}, {540, 1100}, 3);  // fast: 100 pixels a frame
    const float atRelease = ContentY();
    EXPECT_GT(scroll->Velocity().y, 1000.0f);
    Frames(10);
    const float later = ContentY();
    EXPECT_GT(later, atRelease + 50.0f);
    const float speed = scroll->Velocity().y;
    Frames(10);
    EXPECT_LT(scroll->Velocity().y, speed);
    Frames(600);
    EXPECT_FLOAT_EQ(scroll->Velocity().y, 0.0f);
    // The fling starts at about 6000 pixels a second, yet the list must not come to rest beyond
    // its lower end at 1270.
    EXPECT_LE(ContentY(), kHidden + 1e-3f);
}

TEST_F(TaskList, OverDraggedEndsPullBackElastically) {
    // Pull the top of the list down by 400: it follows, but less than the finger.
    ui.system->Input().InjectDown({540, 900});
    Frames();
    ui.system->Input().InjectMove({540, 700});
    Frames();
    ui.system->Input().InjectMove({540, 500});
    Frames();
    EXPECT_LT(ContentY(), 0.0f);
    EXPECT_GT(ContentY(), -400.0f);
    ui.system->Input().InjectUp({540, 500});
    Frames();
    // The pull back runs over the frames after the release; one second brings the list within half
    // a unit of its end.
    Frames(60);
    EXPECT_NEAR(ContentY(), 0.0f, 0.5f);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace carlot::platform::ui

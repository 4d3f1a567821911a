/*
 * Drives the in-game debug console through a headless scene, checking that it opens, reacts to
 * taps and shows its log. The fixture registers actions and variables on a console, installs the
 * overlay and then steps frames by hand. Input goes in as injected touches or query taps, and
 * results are read back from the widgets or the console itself. Changes are checked after at least
 * one frame has run, so that the overlay can pick them up.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard.h"
#include "platform/debug_console.h"
#include "platform/ui/console_overlay.h"
#include "platform/ui/software_raster.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_system.h"
#include "platform_ui/font_fixture.h"

namespace carlot::platform::ui {
namespace {

// Thirty steps make one second, so hold times below can be counted in frames.
constexpr float kFrame = 1.0f / 30.0f;

class ConsoleOverlayTest : public ::testing::Test {
protected:
    ConsoleOverlayTest() {
        system = scene.CreateObject("UiSystem")->AddComponent<UiSystem>();
        system->SetFonts(testing::GameFonts());
        system->SetScreen({1080, 1920});
        scene.Services().Set<DebugConsole>(&console);
        scene.Services().Set<IClipboard>(&clipboard);
        console.SetEnabled(true);
        // Registration order gives the button numbers: this is Action0 and "Restart" is Action1.
        // Variables count separately from Variable0.
        console.RegisterAction("-> 1.Level", [this] { ++entered; });
        console.RegisterAction("Restart", [this] { ++restarts; });
        console.RegisterInteger("Level", 1);
        console.RegisterEnumeration("ResourceType", {"Gem", "Cash", "Gold"}, "Cash");
        console.RegisterText("PrefJson", "");
        overlay = InstallConsoleOverlay(scene);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            scene.RunFrame(kFrame);
        }
    }
    bool Shown(const std::string& path) { return UiQuery(*system).Inspect(path).visible; }
    // Runs two frames so the effect of the tap can be checked at once. The result tells whether
    // the tap was made, hence the ASSERT_TRUE around calls.
    bool Tap(const std::string& path) {
        const bool tapped = UiQuery(*system).Tap(path);
        Frames(2);
        return tapped;
    }

    Scene scene;
    DebugConsole console;
    MemoryClipboard clipboard;
    UiSystem* system = nullptr;
    ConsoleOverlay* overlay = nullptr;
    int entered = 0;
    int restarts = 0;
};

TEST_F(ConsoleOverlayTest, HoldingTheTopLeftCornerOpensItAndCloseShutsIt) {
    EXPECT_FALSE(Shown("DebugConsole/Title"));
    // y grows upwards: 1900 of 1920 is 20 units below the top edge.
    system->Input().InjectDown({20.0f, 1900.0f});
    Frames(30);  // one second: not yet
    EXPECT_FALSE(Shown("DebugConsole/Title"));
    // 50 frames in all, about 1.67 seconds, so the hold time must lie between that and one second.
    Frames(20);
    EXPECT_TRUE(Shown("DebugConsole/Title"));
    system->Input().InjectUp({20.0f, 1900.0f});
    Frames(2);
    EXPECT_TRUE(console.IsOpen());
    ASSERT_TRUE(Tap("DebugConsole/Close"));
    EXPECT_FALSE(console.IsOpen());
    EXPECT_FALSE(Shown("DebugConsole/Title"));

    // A disabled console never opens.
    console.SetEnabled(false);
    console.SetOpen(true);
    Frames(1);
    EXPECT_FALSE(Shown("DebugConsole/Title"));
}

TEST_F(ConsoleOverlayTest, ActionsAndVariablesAreButtons) {
    console.SetOpen(true);
    Frames(1);
    EXPECT_EQ(UiQuery(*system).Inspect("DebugConsole/Action0").text, "-> 1.Level");
    EXPECT_FALSE(Shown("DebugConsole/Action2"));
    ASSERT_TRUE(Tap("DebugConsole/Action1"));
    EXPECT_EQ(restarts, 1);

    // A tap on an integer adds one: 1 becomes 2.
    ASSERT_TRUE(Tap("DebugConsole/Variable0"));
    EXPECT_EQ(console.GetInteger("Level"), 2);
    ASSERT_TRUE(Tap("DebugConsole/Variable1"));
    ASSERT_TRUE(Tap("DebugConsole/Variable1"));
    EXPECT_EQ(console.GetText("ResourceType"), "Gem");  // Cash -> Gold -> Gem
    // Tapping a text variable replaces its value with the clipboard text.
    clipboard.SetText(R"({"data":[]})");
    ASSERT_TRUE(Tap("DebugConsole/Variable2"));
    EXPECT_EQ(console.GetText("PrefJson"), R"({"data":[]})");
    EXPECT_EQ(UiQuery(*system).Inspect("DebugConsole/Variable2").text, R"(PrefJson: {"data":[]})");
}

TEST_F(ConsoleOverlayTest, TheNewestLogLinesShowWithErrorsInRed) {
    console.SetOpen(true);
    for (int i = 0; i < 12; ++i) {
        console.Append({LogLevel::Info, "line " + std::to_string(i)});
    }
    console.Append({LogLevel::Error, "it broke"});
    Frames(1);
    UiQuery query(*system);
    EXPECT_EQ(query.Inspect("DebugConsole/Line0").text, "line 3");
    EXPECT_EQ(query.Inspect("DebugConsole/Line9").text, "it broke");
    GameObject* last = query.Find("DebugConsole/Line9/Text");
    ASSERT_NE(last, nullptr);
    // x is the red channel and y the green, so white text would fail the second check.
    EXPECT_GT(last->GetComponent<TextLabel>()->GetColor().x, 0.9f);
    EXPECT_LT(last->GetComponent<TextLabel>()->GetColor().y, 0.5f);
}

}  // namespace
}  // namespace carlot::platform::ui

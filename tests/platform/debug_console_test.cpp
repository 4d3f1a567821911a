/*
 * Tests the in-game debug console: which log lines it keeps, which actions it runs and which
 * values its variables accept. Log lines reach a console through the global Log as soon as it is
 * constructed. The enabled switch decides whether plain information is kept and whether actions
 * run, so the tests turn it on midway to see both sides.
 */
#include <gtest/gtest.h>

#include "platform/debug_console.h"

namespace carlot::platform {
namespace {

TEST(DebugConsoleTest, KeepsEveryLineWhileEnabledElseWarningsAndErrorsOnly) {
    DebugConsole console;
    Log::Info("info while off");
    Log::Warning("warning while off");
    Log::Error("error while off");
    // Enabling does not bring back what was dropped earlier: "info while off" is absent from the
    // list below.
    console.SetEnabled(true);
    Log::Info("info while on");
    std::vector<std::string> texts;
    for (const LogLine& line : console.Lines()) {
        texts.push_back(line.text);
    }
    EXPECT_EQ(texts,
              (std::vector<std::string>{"warning while off", "error while off", "info while on"}));
    // The filter matches parts of lines whatever their letter case.
    EXPECT_EQ(console.FilteredLines("WHILE OFF").size(), 2u);
    EXPECT_EQ(console.FilteredLines("").size(), 3u);
    EXPECT_TRUE(console.FilteredLines("nothing like it").empty());
}

TEST(DebugConsoleTest, KeepsOnlyTheNewestLines) {
    DebugConsole console;
    console.SetEnabled(true);
    // Five lines more than fit, numbered from 0, push out 0 to 4 and leave "5" at the front.
    for (size_t i = 0; i < DebugConsole::kMaxLines + 5; ++i) {
        console.Append({LogLevel::Info, std::to_string(i)});
    }
    ASSERT_EQ(console.Lines().size(), DebugConsole::kMaxLines);
    EXPECT_EQ(console.Lines().front().text, "5");
}

TEST(DebugConsoleTest, ActionsRunOnlyWhileEnabledAndMayChangeTheList) {
    DebugConsole console;
    int runs = 0;
    console.RegisterAction("a", [&] { ++runs; });
    // A refused action must not run its callback either; the total of 11 further down would show
    // it.
    EXPECT_FALSE(console.RunAction("a"));
    console.SetEnabled(true);
    EXPECT_TRUE(console.RunAction("a"));
    EXPECT_FALSE(console.RunAction("b"));
    // Registering a name again replaces its callback in its place.
    console.RegisterAction("b", [] {});
    // "a" was registered first and keeps index 0 although "b" came in between. From here on a run
    // adds 10 instead of 1, so the two runs that count give 1 + 10 = 11.
    console.RegisterAction("a", [&] { runs += 10; });
    ASSERT_EQ(console.Actions().size(), 2u);
    EXPECT_EQ(console.Actions()[0].name, "a");
    EXPECT_TRUE(console.RunAction("a"));
    EXPECT_EQ(runs, 11);
    // An action that empties the list while it runs.
    console.RegisterAction("clear", [&] { console.UnregisterAllActions(); });
    // The callback removes the very entry it was started from. RunAction therefore has to keep the
    // callback alive by itself and may not touch the entry afterwards.
    EXPECT_TRUE(console.RunAction("clear"));
    EXPECT_TRUE(console.Actions().empty());
}

TEST(DebugConsoleTest, VariablesTakeOnlyValuesOfTheirType) {
    DebugConsole console;
    console.RegisterInteger("Level", 1);
    console.RegisterText("Color Hex", "#FFFFF");
    console.RegisterEnumeration("ResourceType", {"Gem", "Cash", "Gold"}, "Cash");
    // One attempt to set a variable and the text it must hold afterwards, whether or not the value
    // was taken.
    struct Case {
        const char* name;
        const char* value;
        bool accepted;
        const char* after;
    };
    // The cases share one console and depend on their order: the refused values for Level leave
    // the -2 of the last accepted one. A leading plus is dropped when stored, 99999999999 does not
    // fit a 32-bit integer, and enumeration values must match in letter case.
    const std::vector<Case> cases = {
        {"Level", "12", true, "12"},
        {"Level", "+3", true, "3"},
        {"Level", "-2", true, "-2"},
        {"Level", "", false, "-2"},
        {"Level", "4x", false, "-2"},
        {"Level", "99999999999", false, "-2"},
        {"ResourceType", "Gold", true, "Gold"},
        {"ResourceType", "gold", false, "Gold"},
        {"Color Hex", "#00B140", true, "#00B140"},
        {"Missing", "1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = '" + c.value + "'");
        EXPECT_EQ(console.SetVariable(c.name, c.value), c.accepted);
        EXPECT_EQ(console.GetText(c.name), c.after);
    }
    EXPECT_EQ(console.GetInteger("Level"), -2);
    // The second argument is the fallback, returned here because the variable holds text.
    EXPECT_EQ(console.GetInteger("Color Hex", 7), 7);  // not an integer variable
}

}  // namespace
}  // namespace carlot::platform

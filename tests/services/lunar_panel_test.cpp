/*
 * Checks how debug actions named by slash-separated paths are sorted into a tree of panels. Adding
 * an action creates the panels on its path that do not exist yet and links them with enter and
 * back entries, which call the panel manager when run. Removing follows the same path without
 * creating anything. The tests read the visible entry names and record the pushes and pops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/lunar_panel.h"

namespace carlot::services {
namespace {

/* Records the moves between panels. */
struct PanelStack final : IPanelManager {
    void PopPanel() override { moves.push_back("pop"); }
    void PushPanel(LunarPanel* panel) override { moves.push_back("push " + panel->Name()); }
    std::vector<std::string> moves;
};

// Lists the entries in display order, including the enter and back entries that the panels add
// themselves.
std::vector<std::string> Names(const LunarPanel& panel) {
    std::vector<std::string> names;
    for (const LunarAction& action : panel.ActionList()) {
        names.push_back(action.Name);
    }
    return names;
}

TEST(LunarPanelTest, PathsFileActionsInSubPanelsWithEnterAndBack) {
    PanelStack stack;
    LunarPanel main("MainPanel", &stack);
    // The third action goes into the "1.Level" panel made by the first, so the main panel gets a
    // single enter entry for it. Entries stay in the order they were added.
    main.AddAction(LunarAction("1.Level/Skip Level", [] {}));
    main.AddAction(LunarAction("4.Creative/Set Bg Color/Green", [] {}));
    main.AddAction(LunarAction("1.Level/Restart Level", [] {}));
    main.AddAction(LunarAction("Top", [] {}));

    EXPECT_EQ(Names(main), (std::vector<std::string>{"-> 1.Level", "-> 4.Creative", "Top"}));
    LunarPanel* level = main.FindSubPanel("1.Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Names(*level), (std::vector<std::string>{"<- Back", "Skip Level", "Restart Level"}));
    // Each part of a path but the last is a panel, so this action lies two panels deep.
    LunarPanel* colours = main.FindSubPanel("4.Creative")->FindSubPanel("Set Bg Color");
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(Names(*colours), (std::vector<std::string>{"<- Back", "Green"}));

    // Enter pushes the sub panel, back pops.
    main.ActionList()[0].Action();
    level->ActionList()[0].Action();
    EXPECT_EQ(stack.moves, (std::vector<std::string>{"push 1.Level", "pop"}));

    // Removing walks the same path; a name never added changes nothing.
    main.RemoveAction(LunarAction("1.Level/Skip Level", {}));
    main.RemoveAction(LunarAction("1.Level/Nothing", {}));
    main.RemoveAction(LunarAction("9.None/Skip Level", {}));
    EXPECT_EQ(Names(*level), (std::vector<std::string>{"<- Back", "Restart Level"}));
    // The unknown path "9.None" has not created a panel; the two from the beginning remain.
    EXPECT_EQ(main.SubPanelList().size(), 2u);
}

TEST(LunarPanelTest, APanelWithItsOwnEntryRunsItInsteadOfPushing) {
    PanelStack stack;
    LunarPanel main("MainPanel", &stack);
    LunarPanel* entered = nullptr;
    // The missing parent "5.Utility" is created on the way, with the usual enter and back entries.
    // The returned pointer is the innermost panel, "Tools".
    LunarPanel* tools = main.AddPanel("5.Utility/Tools", [&](LunarPanel* p) { entered = p; });
    LunarPanel* utility = main.FindSubPanel("5.Utility");
    ASSERT_NE(utility, nullptr);
    EXPECT_EQ(Names(*utility), (std::vector<std::string>{"<- Back", "-> Tools"}));
    // Entry 0 is the back entry, so 1 is "-> Tools". Its callback receives the panel and the stack
    // is left alone, so showing the panel is up to the callback.
    utility->ActionList()[1].Action();
    EXPECT_EQ(entered, tools);
    EXPECT_TRUE(stack.moves.empty());
}

}  // namespace
}  // namespace carlot::services

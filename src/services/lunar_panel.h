#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace carlot::services {

/* A named console action. */
struct LunarAction {
    LunarAction() = default;
    LunarAction(std::string name, std::function<void()> action)
        : Name(std::move(name)), Action(std::move(action)) {}
    void SetName(std::string name) { Name = std::move(name); }

    std::string Name;
    std::function<void()> Action;
};

class LunarPanel;

/* Who moves between panels: the console keeps a stack and shows the top panel's actions. */
class IPanelManager {
public:
    virtual ~IPanelManager() = default;
    virtual void PopPanel() = 0;
    virtual void PushPanel(LunarPanel* panel) = 0;
};

/* One page of the console's action tree. A "/" in an action's name files it in a sub panel of
   that name (made on first use); a sub panel is entered through the parent's "-> <name>" action
   and left through its own "<- Back". */
class LunarPanel {
public:
    static constexpr const char* kEnterPrefix = "-> ";
    static constexpr const char* kBack = "<- Back";

    LunarPanel(std::string name, IPanelManager* manager)
        : _name(std::move(name)), _manager(manager) {}

    const std::string& Name() const { return _name; }
    const std::vector<std::unique_ptr<LunarPanel>>& SubPanelList() const { return _subPanelList; }
    const std::vector<LunarAction>& ActionList() const { return _actionList; }

    /* Files the action under the sub panels its name's "/" parts name, keeping the last part
       as its name. */
    void AddAction(LunarAction action);
    /* Removes the action the same path names (the first of that name); nothing when absent. */
    void RemoveAction(const LunarAction& action);
    /* Adds the last part of `path` as a sub panel below the ones the earlier parts name;
       `onPanelEnter` (if given) runs instead of pushing it when it is entered. */
    LunarPanel* AddPanel(const std::string& path,
                         std::function<void(LunarPanel*)> onPanelEnter = {});
    /* The first sub panel of that name, or nullptr. */
    LunarPanel* FindSubPanel(const std::string& name) const;

private:
    LunarPanel* AddSubPanel(const std::string& name, std::function<void(LunarPanel*)> onPanelEnter);
    /* The panel the "/" parts of `name` lead to (made when `create`), and the rest. */
    LunarPanel* Walk(std::string& name, bool create);

    std::vector<std::unique_ptr<LunarPanel>> _subPanelList;
    std::vector<LunarAction> _actionList;
    std::string _name;
    IPanelManager* _manager;
};

}  // namespace carlot::services

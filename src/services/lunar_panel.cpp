/*
 * Builds and edits a tree of console pages from slash-separated paths. Walk follows a path down to
 * the page that holds its last part, and adding, removing and panel creation all start from it.
 * Each page owns its sub panels, while the panel manager is only pointed to and must outlive any
 * use of the enter and back actions.
 */
#include "services/lunar_panel.h"

namespace carlot::services {

LunarPanel* LunarPanel::FindSubPanel(const std::string& name) const {
    for (const auto& panel : _subPanelList) {
        if (panel->Name() == name) {
            return panel.get();
        }
    }
    return nullptr;
}

LunarPanel* LunarPanel::Walk(std::string& name, bool create) {
    LunarPanel* panel = this;
    // Each round cuts the first part off the caller's string: "Ads/Banner/Show" leads through Ads
    // and Banner and leaves "Show" as the name.
    for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/')) {
        const std::string part = name.substr(0, slash);
        LunarPanel* next = panel->FindSubPanel(part);
        if (next == nullptr) {
            if (!create) {
                return nullptr;
            }
            next = panel->AddSubPanel(part, {});
        }
        name = name.substr(slash + 1);
        panel = next;
    }
    return panel;
}

void LunarPanel::AddAction(LunarAction action) {
    LunarPanel* panel = Walk(action.Name, true);
    panel->_actionList.push_back(std::move(action));
}

void LunarPanel::RemoveAction(const LunarAction& action) {
    // Walk shortens the string it is given, so it works on a copy here.
    std::string name = action.Name;
    LunarPanel* panel = Walk(name, false);
    if (panel == nullptr) {
        return;
    }
    for (auto it = panel->_actionList.begin(); it != panel->_actionList.end(); ++it) {
        if (it->Name == name) {
            panel->_actionList.erase(it);
            return;
        }
    }
}

LunarPanel* LunarPanel::AddPanel(const std::string& path,
                                 std::function<void(LunarPanel*)> onPanelEnter) {
    std::string name = path;
    LunarPanel* parent = Walk(name, true);
    return parent->AddSubPanel(name, std::move(onPanelEnter));
}

LunarPanel* LunarPanel::AddSubPanel(const std::string& name,
                                    std::function<void(LunarPanel*)> onPanelEnter) {
    // The enter action keeps a raw pointer to the panel. It stays valid when the list grows, since
    // the vector then moves the owning pointers and not the panels.
    auto owned = std::make_unique<LunarPanel>(name, _manager);
    LunarPanel* sub = owned.get();
    IPanelManager* manager = _manager;
    _actionList.emplace_back(std::string(kEnterPrefix) + name,
                             [sub, manager, enter = std::move(onPanelEnter)] {
                                 if (enter) {
                                     enter(sub);
                                 } else if (manager != nullptr) {
                                     manager->PushPanel(sub);
                                 }
                             });
    // The new panel's list is still empty, so the back action becomes its first entry.
    sub->_actionList.emplace_back(kBack, [manager] {
        if (manager != nullptr) {
            manager->PopPanel();
        }
    });
    _subPanelList.push_back(std::move(owned));
    return sub;
}

}  // namespace carlot::services

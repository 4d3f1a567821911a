#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"

namespace carlot::ui {

/* One named state of an interface element: the objects shown in it and those hidden in it.
   Derived states may decide whether they apply (`ShouldInvoke`) and do more when switched. */
class ComponentState {
public:
    virtual ~ComponentState() = default;

    std::string m_stateKey;
    std::vector<platform::Handle<platform::GameObject>> m_stateObjects;
    std::vector<platform::Handle<platform::GameObject>> m_deactivedObjects;

    const std::string& StateKey() const { return m_stateKey; }

    /* Whether this state applies now (always, unless a derived state says otherwise). */
    virtual bool ShouldInvoke() { return true; }
    /* Shows its objects and hides those it hides. */
    virtual void Activate();
    /* Hides its shown objects. */
    virtual void DeActivate();
};

/* Shows one of several named states of an element (a task row's looks). */
class ComponentStateHandler {
public:
    virtual ~ComponentStateHandler() = default;

    std::vector<std::unique_ptr<ComponentState>> m_stateList;

    ComponentState* CurrentComponentState() const { return _current; }
    int CurrentStateIndex() const { return _currentStateIndex; }

    /* Starts over: the first state that applies. */
    void RefreshStates();
    /* The next state after the current index that applies; none found: nothing changes. */
    void ActivateNextProperState();
    /* Every other state off, then this one on; it becomes the current one. */
    void ActivateState(ComponentState* state);
    void ActivateState(int index);
    void ActivateState(const std::string& key);

    /* The last state with that key, or nullptr. */
    ComponentState* GetStateByKey(const std::string& key) const;
    ComponentState* GetStateByIndex(int index) const;
    template <class T>
    T* GetState(const std::string& key) const {
        return dynamic_cast<T*>(GetStateByKey(key));
    }
    template <class T>
    std::vector<T*> GetStatesAs() const {
        std::vector<T*> out;
        for (const auto& state : m_stateList) {
            out.push_back(dynamic_cast<T*>(state.get()));
        }
        return out;
    }

    /* A hook for handlers with a state of their own (does nothing here). */
    virtual void ActivateCustom() {}

private:
    ComponentState* _current = nullptr;
    int _currentStateIndex = -1;
};

}  // namespace carlot::ui

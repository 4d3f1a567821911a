/*
 * Switches an interface element between its listed looks by turning scene objects on and off. The
 * handler turns the other states off, turns the chosen one on and records it both as a pointer and
 * as an index. The index and key overloads only look a state up and pass it to the pointer
 * overload, where an unknown one arrives as null and changes nothing. A refresh is a forward step
 * from -1.
 */
#include "ui/component_state.h"

namespace carlot::ui {

void ComponentState::Activate() {
    for (const auto& object : m_stateObjects) {
        if (platform::GameObject* o = object.Get()) {
            o->SetActive(true);
        }
    }
    // Hiding comes second, so an object named in both lists ends up hidden.
    for (const auto& object : m_deactivedObjects) {
        if (platform::GameObject* o = object.Get()) {
            o->SetActive(false);
        }
    }
}

void ComponentState::DeActivate() {
    for (const auto& object : m_stateObjects) {
        if (platform::GameObject* o = object.Get()) {
            o->SetActive(false);
        }
    }
}

void ComponentStateHandler::RefreshStates() {
    _currentStateIndex = -1;
    ActivateNextProperState();
}

void ComponentStateHandler::ActivateNextProperState() {
    int index = _currentStateIndex;
    // Signed, so an empty list gives -1 and the loop below never starts.
    const int last = static_cast<int>(m_stateList.size()) - 1;
    while (index < last) {
        ++index;
        if (m_stateList[static_cast<size_t>(index)]->ShouldInvoke()) {
            _currentStateIndex = index;
            ActivateState(m_stateList[static_cast<size_t>(index)].get());
            return;
        }
    }
}

void ComponentStateHandler::ActivateState(ComponentState* state) {
    if (state == nullptr) {
        return;
    }
    // The others go off first: an object shared with the chosen state is hidden here and shown
    // again by Activate. In the reverse order it would stay hidden.
    for (const auto& other : m_stateList) {
        if (other.get() != state) {
            other->DeActivate();
        }
    }
    state->Activate();
    _current = state;
    for (size_t i = 0; i < m_stateList.size(); ++i) {
        if (m_stateList[i].get() == state) {
            _currentStateIndex = static_cast<int>(i);
        }
    }
}

void ComponentStateHandler::ActivateState(int index) {
    ActivateState(GetStateByIndex(index));
}

void ComponentStateHandler::ActivateState(const std::string& key) {
    ActivateState(GetStateByKey(key));
}

ComponentState* ComponentStateHandler::GetStateByKey(const std::string& key) const {
    ComponentState* found = nullptr;
    for (const auto& state : m_stateList) {
        if (state->StateKey() == key) {
            found = state.get();
        }
    }
    return found;
}

ComponentState* ComponentStateHandler::GetStateByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(m_stateList.size())
               ? m_stateList[static_cast<size_t>(index)].get()
               : nullptr;
}

}  // namespace carlot::ui

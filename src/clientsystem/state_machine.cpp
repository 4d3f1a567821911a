/*
 * Passes updates and transitions on to the current state; with none set, an update does nothing.
 */
#include "clientsystem/state_machine.h"

namespace carlot::clientsystem {

void StateMachine::SetState(IState* state) {
    if (_currentState != nullptr) {
        _currentState->OnStateExit(*this);
    }
    // Switched between the two calls, so OnStateExit still sees the old state as current and
    // OnStateEnter the new one.
    _currentState = state;
    if (_currentState != nullptr) {
        _currentState->OnStateEnter(*this);
    }
}

void StateMachine::OnUpdate() {
    if (_currentState != nullptr) {
        _currentState->OnState(*this);
    }
}

}  // namespace carlot::clientsystem

#pragma once

#include "clientsystem/state_machine.h"

namespace carlot::clientsystem {
class Handler;
}

namespace carlot::parking {

/* A state of a station slot. */
class HandlerState : public clientsystem::IState {
public:
    /* Tells the state its slot. */
    void Init(clientsystem::Handler* handler) { _handler = handler; }
    clientsystem::Handler* GetHandler() const { return _handler; }

protected:
    clientsystem::Handler* _handler = nullptr;
};

/* The usable slot: free between services, equipment shown. */
class HandlerActiveState final : public HandlerState {
public:
    /* Frees the slot (so waiting requests are tried) and shows its equipment. */
    void OnStateEnter(clientsystem::StateMachine& machine) override;
    void OnState(clientsystem::StateMachine&) override {}
    void OnStateExit(clientsystem::StateMachine&) override {}
};

/* The new slot wrapped in its gift box: busy, equipment hidden, until the box is tapped. */
class BoxState final : public HandlerState {
public:
    /* Reserves the slot, hides its equipment and puts the gift box on it. */
    void OnStateEnter(clientsystem::StateMachine& machine) override;
    void OnState(clientsystem::StateMachine&) override {}
    /* A scale punch of the slot. */
    void OnStateExit(clientsystem::StateMachine& machine) override;
};

}  // namespace carlot::parking

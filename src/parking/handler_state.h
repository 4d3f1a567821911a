#pragma once

#include "clientsystem/handler.h"

namespace carlot::parking {

/* The usable slot: free between services, equipment shown. */
class HandlerActiveState final : public clientsystem::HandlerState {
public:
    /* Frees the slot (so waiting requests are tried) and shows its equipment. */
    void OnStateEnter(clientsystem::StateMachine& machine) override;
    void OnState(clientsystem::StateMachine&) override {}
    void OnStateExit(clientsystem::StateMachine&) override {}
};

/* The new slot wrapped in its gift box: busy, equipment hidden, until the box is tapped. */
class BoxState final : public clientsystem::HandlerState {
public:
    /* Reserves the slot, hides its equipment and puts the gift box on it. */
    void OnStateEnter(clientsystem::StateMachine& machine) override;
    void OnState(clientsystem::StateMachine&) override {}
    /* A scale punch of the slot. */
    void OnStateExit(clientsystem::StateMachine& machine) override;
};

}  // namespace carlot::parking

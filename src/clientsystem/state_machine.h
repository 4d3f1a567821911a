#pragma once

namespace carlot::clientsystem {

class StateMachine;

/* One state of a state machine. */
class IState {
public:
    virtual ~IState() = default;
    virtual void OnStateEnter(StateMachine& machine) = 0;
    virtual void OnState(StateMachine& machine) = 0;
    virtual void OnStateExit(StateMachine& machine) = 0;
};

/* Holds the current state and switches between states. The states are owned elsewhere. */
class StateMachine {
public:
    IState* CurrentState() const { return _currentState; }
    /* Exits the current state (if any), makes `state` current and enters it (if not none). */
    void SetState(IState* state);
    /* Runs the current state's OnState. */
    void OnUpdate();

private:
    IState* _currentState = nullptr;
};

/* A state that does nothing. */
class IdleState final : public IState {
public:
    void OnStateEnter(StateMachine&) override {}
    void OnState(StateMachine&) override {}
    void OnStateExit(StateMachine&) override {}
};

}  // namespace carlot::clientsystem

#pragma once

namespace carlot::platform {

/* Splits frame time into fixed simulation steps with a lag accumulator. Long frames give
   several steps (capped so a stall cannot spiral), short frames may give none. */
class FixedStepClock {
public:
    static constexpr float kDefaultStep = 0.02f;

    explicit FixedStepClock(float step = kDefaultStep, int maxStepsPerFrame = 16)
        : _step(step), _maxSteps(maxStepsPerFrame) {}

    /* Adds frame time and returns how many fixed steps to run now. */
    int Advance(float deltaTime) {
        _lag += static_cast<double>(deltaTime);
        int steps = 0;
        // A tiny tolerance keeps frames of exactly one step from losing a step to rounding.
        while (_lag + 1e-9 >= static_cast<double>(_step) && steps < _maxSteps) {
            _lag -= static_cast<double>(_step);
            ++steps;
        }
        if (steps == _maxSteps && _lag > static_cast<double>(_step)) {
            _lag = 0.0;  // drop the backlog rather than fall further behind
        }
        if (_lag < 0.0) {
            _lag = 0.0;
        }
        return steps;
    }

    float Step() const { return _step; }
    /* How far the simulation is into the next step, 0..1, for drawing between steps. */
    float Alpha() const { return static_cast<float>(_lag / static_cast<double>(_step)); }
    void Reset() { _lag = 0.0; }

private:
    float _step;
    int _maxSteps;
    double _lag = 0.0;
};

}  // namespace carlot::platform

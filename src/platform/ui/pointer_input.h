#pragma once

#include <cstdint>
#include <deque>

#include <glm/vec2.hpp>

namespace carlot::platform::ui {

/* The primary pointer as the game reads it in a frame, fed by injected events: the mouse or
   first finger of a front-end, the browser driver, the autoplayer or a test. With multi-touch
   off (the game's setting) only the first finger down is followed until it is lifted; other
   fingers are ignored. Positions are screen pixels, origin lower-left, y up. */
class PointerInput {
public:
    enum class Phase : uint8_t { Down, Move, Up };

    /* Queues an event of finger `id` (0 for a mouse); it takes effect at the next frame. */
    void Inject(Phase phase, glm::vec2 position, int id = 0);
    void InjectDown(glm::vec2 position, int id = 0) { Inject(Phase::Down, position, id); }
    void InjectMove(glm::vec2 position, int id = 0) { Inject(Phase::Move, position, id); }
    void InjectUp(glm::vec2 position, int id = 0) { Inject(Phase::Up, position, id); }
    /* A press and a release at one point: down in one frame, up in the next. */
    void InjectTap(glm::vec2 position) {
        InjectDown(position);
        InjectUp(position);
    }

    bool MultiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }

    /* Applies the queued events for a new frame. A press and its release never land in the same
       frame: a release queued after a press waits for the next frame. */
    void BeginFrame();

    /* Went down in this frame, is held, went up in this frame. */
    bool PointerDown() const { return _down; }
    bool PointerHeld() const { return _held; }
    bool PointerUp() const { return _up; }
    /* Where the pointer is (or was last). */
    glm::vec2 Position() const { return _position; }
    /* Movement in this frame. */
    glm::vec2 Delta() const { return _delta; }
    /* Events still waiting for a later frame. */
    size_t Pending() const { return _queue.size(); }

private:
    struct Event {
        Phase phase;
        glm::vec2 position;
        int id;
    };
    std::deque<Event> _queue;
    bool _multiTouch = false;
    int _primary = -1;  // finger followed while held
    bool _down = false;
    bool _held = false;
    bool _up = false;
    glm::vec2 _position{0.0f};
    glm::vec2 _delta{0.0f};
};

}  // namespace carlot::platform::ui

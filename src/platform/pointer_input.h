#pragma once

#include <glm/vec2.hpp>

namespace carlot::platform {

/* The primary pointer (the first finger or the mouse) as the game reads it each frame: where it
   is in screen pixels (origin bottom-left), whether it went down or up this frame, and whether
   it is held. The front-end (or a test, or the autoplayer) feeds it before the frame runs;
   `EndFrame` clears the one-frame edges after the frame. */
class PointerInput {
public:
    /* The pointer went down at `position`. */
    void Press(glm::vec2 position) {
        _position = position;
        _down = true;
        _held = true;
    }
    void Move(glm::vec2 position) { _position = position; }
    /* The pointer went up at `position`. */
    void Release(glm::vec2 position) {
        _position = position;
        _up = _held;
        _held = false;
    }
    /* Clears "down this frame" and "up this frame". */
    void EndFrame() {
        _down = false;
        _up = false;
    }

    glm::vec2 Position() const { return _position; }
    bool GetPointerDown() const { return _down; }
    bool GetPointer() const { return _held; }
    bool GetPointerUp() const { return _up; }

private:
    glm::vec2 _position{0.0f};
    bool _down = false;
    bool _held = false;
    bool _up = false;
};

}  // namespace carlot::platform

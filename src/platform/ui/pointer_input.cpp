#include "platform/ui/pointer_input.h"

namespace carlot::platform::ui {

void PointerInput::Inject(Phase phase, glm::vec2 position, int id) {
    _queue.push_back(Event{phase, position, id});
}

void PointerInput::BeginFrame() {
    _down = false;
    _up = false;
    const glm::vec2 before = _position;
    while (!_queue.empty()) {
        const Event& event = _queue.front();
        // Another finger while one is followed (multi-touch off): ignored.
        const bool followed = _primary < 0 || event.id == _primary || _multiTouch;
        if (!followed) {
            _queue.pop_front();
            continue;
        }
        if (event.phase == Phase::Down) {
            if (_held || _up) {
                break;  // a new press starts in the next frame
            }
            _down = true;
            _held = true;
            _primary = event.id;
            _position = event.position;
        } else if (event.phase == Phase::Up) {
            if (!_held) {
                _queue.pop_front();  // a release without a press
                continue;
            }
            if (_down) {
                break;  // pressed in this frame: released in the next
            }
            _up = true;
            _held = false;
            _primary = -1;
            _position = event.position;
        } else {
            _position = event.position;
        }
        _queue.pop_front();
    }
    _delta = _position - before;
}

}  // namespace carlot::platform::ui

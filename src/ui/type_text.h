#pragma once

#include <functional>
#include <string>

#include "platform/routine.h"
#include "platform/scene.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* A typewriter for a label: 0.025 s per character, 0.6 s before each line break (which is
   reported with its number from 0), 0.4 s after each rich-text span (an opening tag, its
   content and its closing tag appear at once). Available to the screens; no game code uses it. */
class TypeText : public platform::Component {
public:
    static constexpr float kCharacterWait = 0.025f;
    static constexpr float kLineBreakWait = 0.6f;
    static constexpr float kSpanWait = 0.4f;

    /* After `delay` seconds, types `text` into `label`. */
    void SetText(MeroTMP& label, std::string text, float delay,
                 std::function<void(int)> onLineBreak, std::function<void()> onEnd);
    /* While typing: stops and shows the whole text at once (reporting every line break) and
       calls the end. */
    void OnStop();
    bool IsTyping() const;

private:
    platform::Routine Typing(float delay);
    void Append(const std::string& part);

    platform::RoutineHandle _routine;
    std::string _description;
    platform::Handle<MeroTMP> _label;
    std::function<void()> _onEnd;
    std::function<void(int)> _onLineBreak;
};

}  // namespace carlot::ui

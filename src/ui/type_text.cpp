/*
 * Types a text into a label piece by piece from a coroutine. SetText stores the label, text and
 * callbacks that the routine reads, then starts it; OnStop cuts the typing short by writing the
 * full text at once and still runs the callbacks.
 */
#include "ui/type_text.h"

namespace carlot::ui {

void TypeText::SetText(MeroTMP& label, std::string text, float delay,
                       std::function<void(int)> onLineBreak, std::function<void()> onEnd) {
    // An earlier routine must end first, or both would append to the label.
    StopRoutine(_routine);
    _label = &label;
    _description = std::move(text);
    _onLineBreak = std::move(onLineBreak);
    _onEnd = std::move(onEnd);
    _routine = StartRoutine(Typing(delay));
}

bool TypeText::IsTyping() const {
    return GetScene().Routines().IsRunning(_routine);
}

void TypeText::Append(const std::string& part) {
    if (MeroTMP* label = _label.Get()) {
        label->SetText(label->Text() + part);
    }
}

platform::Routine TypeText::Typing(float delay) {
    // 1. The delay, then an empty label.
    if (delay > 0.0f) {
        co_await platform::WaitForSeconds{delay};
    }
    // Until the delay is over the label keeps its old text.
    if (MeroTMP* label = _label.Get()) {
        label->SetText("");
    }
    // 2. Character by character.
    const std::string text = _description;
    int lineBreaks = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Without a line break callback a newline is typed like any other character.
        if (c == '\n' && _onLineBreak) {
            co_await platform::WaitForSeconds{kLineBreakWait};
            _onLineBreak(lineBreaks++);
            Append(std::string(1, c));
        } else if (c == '<') {
            // An opening tag, its content and its closing tag: up to the second '>'.
            std::string span;
            int closings = 0;
            // This loop advances the outer index too. For "<b>Hi</b>!" it appends "<b>Hi</b>" in
            // one step, and typing resumes at "!". If there is no second '>', the rest of the text
            // goes in at once.
            for (; i < text.size(); ++i) {
                span += text[i];
                if (text[i] == '>' && ++closings == 2) {
                    break;
                }
            }
            Append(span);
            co_await platform::WaitForSeconds{kSpanWait};
        } else {
            Append(std::string(1, c));
            co_await platform::WaitForSeconds{kCharacterWait};
        }
    }
    // 3. Done.
    if (_onEnd) {
        _onEnd();
    }
}

void TypeText::OnStop() {
    // After the typing has ended a stop does nothing, so the end callback is not repeated.
    if (!IsTyping()) {
        return;
    }
    StopRoutine(_routine);
    if (MeroTMP* label = _label.Get()) {
        label->SetText("");
    }
    // Breaks are numbered from 0 in text order: "a\nb\nc" reports 0, then 1.
    int lineBreaks = 0;
    for (char c : _description) {
        if (c == '\n' && _onLineBreak) {
            _onLineBreak(lineBreaks++);
        }
    }
    if (MeroTMP* label = _label.Get()) {
        label->SetText(_description);
    }
    if (_onEnd) {
        _onEnd();
    }
}

}  // namespace carlot::ui

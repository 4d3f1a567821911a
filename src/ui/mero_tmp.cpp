/*
 * Types text out in steps and runs numbers towards a target, both by rewriting the label's text.
 * TypeText stores the text and finish action, then starts the Typing coroutine, which splits the
 * text with Elements and waits PauseAfter between steps. FinishTypeText cuts that short.
 */
#include "ui/mero_tmp.h"

#include <climits>
#include <cmath>
#include <optional>

#include "platform/ui/utf8.h"

namespace carlot::ui {

std::optional<int> ParseWholeNumber(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // The limit is one above INT_MAX so that -2147483648 gets through; the range check after
        // the sign refuses the positive value. Checking at each digit also keeps long inputs from
        // overflowing.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            return std::nullopt;
        }
    }
    value = negative ? -value : value;
    if (value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

void MeroTMP::OnEnable() {
    TextLabel::OnEnable();
    SetRaycastTarget(false);
}

std::vector<std::string> MeroTMP::Elements(std::string_view text) {
    std::vector<std::string> elements;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // A tag is one element: "a<b>c" splits into "a", "<b>" and "c". A '<' with no '>'
            // after it is taken as a plain character.
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                elements.emplace_back(text.substr(i, close - i + 1));
                i = close + 1;
                continue;
            }
        }
        const size_t start = i;
        platform::ui::NextCodepoint(text, i);
        elements.emplace_back(text.substr(start, i - start));
    }
    return elements;
}

float MeroTMP::PauseAfter(std::string_view element) {
    if (element == ",") {
        return 0.075f;
    }
    if (element == "." || element == "!" || element == "?") {
        return 0.15f;
    }
    return WriteTime;
}

void MeroTMP::TypeText(std::string text, std::function<void()> finishAction) {
    _value = std::move(text);
    _finishAction = std::move(finishAction);
    // The earlier typing must end first, or two coroutines would write to the same label. Its
    // finish action is already replaced and will not run.
    StopRoutine(_typing);
    const bool styled = _value.find("<style=\"Color") != std::string::npos ||
                        _value.find("<style=\"Bold") != std::string::npos ||
                        _value.find("<style=\"Booster") != std::string::npos;
    _typing = StartRoutine(Typing(styled));
}

platform::Routine MeroTMP::Typing(bool letterByLetter) {
    const std::vector<std::string> elements = Elements(_value);
    // k is the number of elements shown. The last one appears with the full text below, so a text
    // of one element or none skips the loop and its pauses.
    for (size_t k = 1; k < elements.size(); ++k) {
        std::string shown;
        for (size_t i = 0; i < k; ++i) {
            shown += elements[i];
        }
        shown += AlphaOpenBracket;
        for (size_t i = k; i < elements.size(); ++i) {
            // Letter by letter: tags ahead are dropped so hidden styled spans do not apply early.
            if (!letterByLetter || elements[i].size() == 1 || elements[i].front() != '<') {
                shown += elements[i];
            }
        }
        TextLabel::SetText(std::move(shown));
        co_await platform::WaitForSecondsRealtime{PauseAfter(elements[k - 1])};
    }
    TextLabel::SetText(_value);
    // Cleared before the finish action, which may itself call TypeText and store a new routine
    // here.
    _typing = {};
    if (_finishAction) {
        // The copy keeps the running action alive if it replaces _finishAction through TypeText.
        std::function<void()> finish = _finishAction;
        finish();
    }
}

// Shows the whole text at once without running the finish action.
void MeroTMP::FinishTypeText() {
    StopRoutine(_typing);
    _typing = {};
    TextLabel::SetText(_value);
}

bool MeroTMP::IsTyping() const {
    return GetScene().Routines().IsRunning(_typing);
}

platform::TweenHandle MeroTMP::WriteNumbers(int newNumber, float time) {
    // Counting starts from the number on display: "12" starts at 12, while a text that is not a
    // plain whole number starts at 0.
    const int start = ParseWholeNumber(Text()).value_or(0);
    return GetScene()
        .Tweens()
        .To(
            [this](float value) {
                TextLabel::SetText(std::to_string(static_cast<int>(std::lround(value))));
            },
            static_cast<float>(start), static_cast<float>(newNumber), time)
        .SetLink(Life());
}

}  // namespace carlot::ui

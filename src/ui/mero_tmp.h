#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine.h"
#include "platform/tween.h"
#include "platform/ui/text_label.h"

namespace carlot::ui {

/* The game's text label: set at once, typed out letter by letter, or counted up to a number.
   It never catches touches. */
class MeroTMP : public platform::ui::TextLabel {
public:
    /* Inserted before the first hidden element while typing. */
    static constexpr std::string_view AlphaOpenBracket = "<alpha=#00>";
    /* Pause after an ordinary element while typing, seconds of real time. */
    static constexpr float WriteTime = 0.015f;

    /* The label's font colour. */
    const platform::ui::Color& Color() const { return GetColor(); }
    void SetText(std::string text) override { TextLabel::SetText(std::move(text)); }

    /* Types `text` out element by element (a rich-text tag is one element) and then calls
       `finishAction`. Styled texts hide the tags ahead of the typed part; others only make the
       rest transparent. */
    void TypeText(std::string text, std::function<void()> finishAction);
    /* Stops typing and shows the whole text (the finish action is not called). */
    void FinishTypeText();
    bool IsTyping() const;
    /* Counts from the current text read as a whole number (0 when it is not one) to
       `newNumber` over `time` seconds, writing every value. */
    platform::TweenHandle WriteNumbers(int newNumber, float time);

    /* The elements of a text: single characters, except that a "<" up to the next ">" is one
       element (a tag). */
    static std::vector<std::string> Elements(std::string_view text);
    /* Seconds to wait after showing an element: longer after punctuation. */
    static float PauseAfter(std::string_view element);

protected:
    void OnEnable() override;

private:
    platform::Routine Typing(bool letterByLetter);

    platform::RoutineHandle _typing;
    std::string _value;
    std::function<void()> _finishAction;
};

/* The text as a whole number like .NET's int.TryParse (blanks around, an optional sign, digits
   only, in range), or nothing. */
std::optional<int> ParseWholeNumber(std::string_view text);

}  // namespace carlot::ui

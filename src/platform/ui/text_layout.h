#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/font_library.h"
#include "platform/ui/geometry.h"

namespace carlot::platform::ui {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

/* How a text is set inside a rectangle. Sizes are in the rectangle's units. */
struct TextSettings {
    const Font* font = nullptr;  // nullptr: the library's default font
    float fontSize = 36.0f;
    Color color{1.0f};
    HorizontalAlign horizontal = HorizontalAlign::Center;
    VerticalAlign vertical = VerticalAlign::Middle;
    /* Long lines break between words to fit the width. */
    bool wrap = true;
    /* Tags are read (off: every character is shown as written). */
    bool richText = true;
    /* The largest size between these that fits the rectangle, instead of `fontSize`. */
    bool autoSize = false;
    float minSize = 18.0f;
    float maxSize = 72.0f;
    /* Extra space between lines, in em. */
    float lineSpacing = 0.0f;
};

/* One placed glyph or inline sprite, in the rectangle's local units (y up). */
struct PlacedGlyph {
    uint32_t codepoint = 0;
    bool sprite = false;
    const Glyph* glyph = nullptr;
    const Font* font = nullptr;
    glm::vec2 min{0.0f};  // quad corners, distance-field margin included
    glm::vec2 max{0.0f};
    float penX = 0.0f;      // where the pen stood
    float baseline = 0.0f;  // of its line
    float advance = 0.0f;
    Color color{1.0f};      // alpha 0: hidden but taking its place
    float weight = 0.0f;    // extra thickness, local units
    float sdfScale = 0.0f;  // local units per unit of atlas sample
    uint32_t line = 0;
    uint32_t source = 0;  // byte offset of the character in the text
};

/* One line of a laid-out text. */
struct PlacedLine {
    uint32_t first = 0;  // index of its first glyph
    uint32_t count = 0;
    float x = 0.0f;      // left end after alignment
    float width = 0.0f;  // without trailing blanks
    float baseline = 0.0f;
};

/* A laid-out text: its glyphs in reading order (blanks included, for their places), its lines
   and the size used. */
struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    std::vector<PlacedLine> lines;
    float fontSize = 0.0f;
    glm::vec2 size{0.0f};  // width of the widest line, height of the block
    /* The text did not fit the rectangle at the size used. */
    bool overflow = false;
};

/* Lays `text` out inside `rect` (local units). Rich-text tags the game writes:
   `<sprite="ic_coin" index=0>` (also `<sprite=name>`, `<sprite name="name">`): an inline icon of
   the library; `<alpha=#00>`: from there on transparent (still taking its place) until the next
   alpha tag; `<color=#RRGGBB>` / `<color=#RRGGBBAA>` ... `</color>`; `<style="Name">` ...
   `</style>`: a style of the library (colour and weight: "Color", "Bold", "Booster"); `<b>` ...
   `</b>`; `<br>`. Anything else in angle brackets is shown as written. */
void LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect,
                const FontLibrary& library, TextLayout& out);

}  // namespace carlot::platform::ui

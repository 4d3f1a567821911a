#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/geometry.h"

namespace carlot::platform {
class Resources;
}

namespace carlot::platform::ui {

/* One glyph of the signed-distance atlas. Sizes are in em (multiply by the font size); boxes are
   relative to the pen on the baseline, y up, and include the distance field's margin. */
struct Glyph {
    uint32_t codepoint = 0;
    float advance = 0.0f;
    glm::vec2 boxMin{0.0f};
    glm::vec2 boxMax{0.0f};
    /* Atlas coordinates (0..1) at the box's lower-left and upper-right corners (v runs down
       the atlas rows, so uvMin.y > uvMax.y). */
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    bool empty = true;  // nothing to draw (a space)
};

/* The one-channel signed-distance atlas every font of a library is rasterised into: 128 on a
   glyph's edge, higher inside. Rows top first. */
struct GlyphAtlas {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    /* Grows when the pixels change. */
    uint64_t version = 1;
};

/* A rasterised font: metrics, the glyphs of its character set, kerning and a fallback. */
class Font {
public:
    const std::string& Name() const { return _name; }
    /* Ascent above and descent below the baseline (descent negative) and the gap between
       lines, in em. */
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineGap() const { return _lineGap; }
    float LineHeight() const { return _ascent - _descent + _lineGap; }
    /* Distance in em per unit of atlas sample (the draw list's sdfScale is this times the
       font size in pixels). */
    float SdfEm() const { return _sdfEm; }

    /* The glyph of a character, or nullptr when the font lacks it. */
    const Glyph* Find(uint32_t codepoint) const;
    /* What a missing character is drawn with. */
    const Glyph& Fallback() const { return _glyphs[_fallback]; }
    const Glyph& GlyphOrFallback(uint32_t codepoint) const {
        const Glyph* g = Find(codepoint);
        return g != nullptr ? *g : Fallback();
    }
    /* Extra advance between two characters, in em (0 without kerning). */
    float Kerning(uint32_t left, uint32_t right) const;
    size_t GlyphCount() const { return _glyphs.size(); }

private:
    friend class FontLibrary;
    std::string _name;
    float _ascent = 0.8f;
    float _descent = -0.2f;
    float _lineGap = 0.0f;
    float _sdfEm = 0.0f;
    std::vector<Glyph> _glyphs;
    size_t _fallback = 0;
    uint16_t _ascii[128] = {};  // glyph index + 1 for the printable range, 0 = none
    std::unordered_map<uint32_t, uint32_t> _others;
    std::vector<float> _asciiKerning;  // 96 x 96 for the printable range
    std::unordered_map<uint64_t, float> _otherKerning;
};

/* A named picture drawn from the icon font ("ic_coin"), with its own colour unless tinted. */
struct Icon {
    std::string name;
    const Font* font = nullptr;
    uint32_t codepoint = 0;
    Color color{1.0f};
};

/* A named text style of the rich-text tag `<style="Name">`: a colour and extra weight (em). */
struct TextStyle {
    std::optional<Color> color;
    float weight = 0.0f;
};

/* The fonts, icons and text styles of the game and the one glyph atlas they share, read from
   "fonts/fonts.json" (font files, character sets, icon table, styles) and rasterised with
   stb_truetype at load. Immutable once loaded; scenes may share one. */
class FontLibrary {
public:
    /* Loads the library described by the JSON resource `config`; on failure returns nothing and
       sets `error` ("fonts/fonts.json: icon 'ic_coin': ..."). */
    static std::shared_ptr<const FontLibrary> Load(const Resources& resources,
                                                   std::string* error = nullptr,
                                                   const std::string& config = "fonts/fonts.json");

    const Font* FindFont(std::string_view name) const;
    /* The text font labels use unless told otherwise. */
    const Font& DefaultFont() const { return *_fonts[_defaultFont]; }
    const Icon* FindIcon(std::string_view name) const;
    const TextStyle* FindStyle(std::string_view name) const;
    const GlyphAtlas& Atlas() const { return _atlas; }
    const std::vector<std::unique_ptr<Font>>& Fonts() const { return _fonts; }

private:
    std::vector<std::unique_ptr<Font>> _fonts;
    size_t _defaultFont = 0;
    std::unordered_map<std::string, Icon> _icons;
    std::unordered_map<std::string, TextStyle> _styles;
    GlyphAtlas _atlas;
};

}  // namespace carlot::platform::ui

/*
 * Turns a string with optional tags into glyphs placed inside a rectangle. ReadItems flattens the
 * text once into characters, icons and breaks that already carry their glyph, colour and weight.
 * BreakLines splits those items into lines for a given font size, and with auto-size it runs
 * repeatedly while Fits judges each size tried. LayoutText then breaks the lines at the chosen
 * size and places them downwards from the first baseline, with y pointing up. Font measures are in
 * em and become local units when multiplied by the size.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/ui/utf8.h"

namespace carlot::platform::ui {

namespace {

// Inline icons are a little larger than the letters and centred on them.
constexpr float kSpriteScale = 1.1f;
// The weight of `<b>` without a "Bold" style in the library, in em.
constexpr float kDefaultBoldWeight = 0.04f;
// Size of the fixed style stacks; a push beyond it is dropped, so the arrays are not overrun.
constexpr int kMaxDepth = 8;

// Break stands for both a newline and `<br>`. It has no glyph, so code that reads an item's glyph
// must rule it out first.
enum class ItemKind : uint8_t { Char, Sprite, Break };

// One element of the text after its tags were read: what to draw and how.
struct Item {
    ItemKind kind = ItemKind::Char;
    // Marks a place where a line may be broken, and a width that does not count at a line's end.
    bool blank = false;
    uint32_t code = 0;
    // Byte offset in the text where the character, or the tag that made the item, begins.
    uint32_t source = 0;
    const Font* font = nullptr;
    const Glyph* glyph = nullptr;
    Color color{1.0f};
    float weight = 0.0f;  // em
};

// The style in force while reading: stacks of colours and weights, and the alpha override.
struct StyleState {
    // An empty stack means the colour from the text settings.
    Color colors[kMaxDepth];
    int colorDepth = 0;
    float weights[kMaxDepth];
    int weightDepth = 0;
    // What each `<style>` pushed, to pop the same on `</style>`.
    bool styleColor[kMaxDepth];
    bool styleWeight[kMaxDepth];
    int styleDepth = 0;
    float alpha = 1.0f;

    void PushColor(const Color& c) {
        if (colorDepth < kMaxDepth) {
            colors[colorDepth++] = c;
        }
    }
    // An unmatched closing tag leaves the depth at 0.
    void PopColor() { colorDepth = std::max(0, colorDepth - 1); }
    void PushWeight(float w) {
        if (weightDepth < kMaxDepth) {
            weights[weightDepth++] = w;
        }
    }
    void PopWeight() { weightDepth = std::max(0, weightDepth - 1); }
    // The innermost weight replaces the outer ones; nested weights do not add up.
    float Weight() const { return weightDepth > 0 ? weights[weightDepth - 1] : 0.0f; }
};

std::string_view Trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') {
        s.remove_prefix(1);
    }
    while (!s.empty() && s.back() == ' ') {
        s.remove_suffix(1);
    }
    return s;
}

std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    // Quotes are removed only as a matching pair: "red" in quotes becomes red, while a value with
    // a single quote mark stays as it is.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
        s = s.substr(1, s.size() - 2);
    }
    return s;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.substr(0, prefix.size()) == prefix;
}

// Accepts one of the names below, matched exactly in lower case, or a value starting with `#`.
// Anything else gives nothing, and the caller then rejects the tag.
std::optional<Color> NamedOrHexColor(std::string_view value) {
    value = Unquote(value);
    struct Named {
        std::string_view name;
        Color color;
    };
    static constexpr Named kNamed[] = {
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
        {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.13f, 0.94f, 1}},
    };
    for (const Named& named : kNamed) {
        if (value == named.name) {
            return named.color;
        }
    }
    if (value.empty() || value.front() != '#') {
        return std::nullopt;
    }
    return ParseHexColor(value);
}

// The value of `key=` in a tag's attributes ("index=0 name=\"x\""), or nothing.
std::optional<std::string_view> Attribute(std::string_view attributes, std::string_view key) {
    size_t at = 0;
    while ((at = attributes.find(key, at)) != std::string_view::npos) {
        // The key must start the attributes or follow a space, so looking for `name` does not stop
        // inside `filename=`. For index=0 name="x" it is found at position 8 and the value is x.
        const bool starts = at == 0 || attributes[at - 1] == ' ';
        size_t eq = at + key.size();
        if (starts && eq < attributes.size() && attributes[eq] == '=') {
            std::string_view rest = attributes.substr(eq + 1);
            if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
                const size_t close = rest.find(rest.front(), 1);
                // If the closing quote is missing, the value runs to the end of the attributes.
                return rest.substr(1,
                                   close == std::string_view::npos ? rest.size() - 1 : close - 1);
            }
            return rest.substr(0, rest.find(' '));
        }
        at = eq;
    }
    return std::nullopt;
}

// Reads one tag (the text between "<" and ">"); false when it is not one the game writes.
bool ApplyTag(std::string_view tag, uint32_t source, const FontLibrary& library, StyleState& state,
              std::vector<Item>& items) {
    // A tag that returns false is printed by ReadItems as ordinary text, so an unknown tag or an
    // unreadable colour stays visible.
    if (tag == "br") {
        Item item;
        item.kind = ItemKind::Break;
        item.source = source;
        items.push_back(item);
        return true;
    }
    if (tag == "b") {
        const TextStyle* bold = library.FindStyle("Bold");
        state.PushWeight(bold != nullptr ? bold->weight : kDefaultBoldWeight);
        return true;
    }
    if (tag == "/b") {
        state.PopWeight();
        return true;
    }
    if (tag == "/color") {
        state.PopColor();
        return true;
    }
    if (StartsWith(tag, "color=")) {
        auto color = NamedOrHexColor(tag.substr(6));
        if (!color) {
            return false;
        }
        state.PushColor(*color);
        return true;
    }
    if (StartsWith(tag, "alpha=")) {
        std::string_view value = Unquote(tag.substr(6));
        if (value.size() != 3 || value.front() != '#') {
            return false;
        }
        // The two digits are repeated to form a grey that the colour parser can read: #80 becomes
        // #808080, and its red channel, about 0.5, is the alpha.
        auto parsed = ParseHexColor(std::string("#") + std::string(value.substr(1)) +
                                    std::string(value.substr(1)) + std::string(value.substr(1)));
        if (!parsed) {
            return false;
        }
        // Alpha is a single value and not a stack: it holds until the next alpha tag or the end of
        // the text.
        state.alpha = parsed->x;
        return true;
    }
    if (StartsWith(tag, "style=")) {
        const TextStyle* style = library.FindStyle(Unquote(tag.substr(6)));
        // A style the library lacks still takes an entry with both flags false, so its closing tag
        // removes nothing that belongs to an outer style.
        if (state.styleDepth < kMaxDepth) {
            const bool color = style != nullptr && style->color.has_value();
            const bool weight = style != nullptr && style->weight != 0.0f;
            if (color) {
                state.PushColor(*style->color);
            }
            if (weight) {
                state.PushWeight(style->weight);
            }
            state.styleColor[state.styleDepth] = color;
            state.styleWeight[state.styleDepth] = weight;
            ++state.styleDepth;
        }
        return true;
    }
    if (tag == "/style") {
        if (state.styleDepth > 0) {
            --state.styleDepth;
            if (state.styleColor[state.styleDepth]) {
                state.PopColor();
            }
            if (state.styleWeight[state.styleDepth]) {
                state.PopWeight();
            }
        }
        return true;
    }
    if (StartsWith(tag, "sprite")) {
        std::string_view rest = tag.substr(6);
        std::string_view name;
        // The name may follow the equals sign, quoted or bare, or come as a `name` attribute; a
        // sprite tag with neither is rejected.
        if (!rest.empty() && rest.front() == '=') {
            // <sprite="ic_coin" index=0>: the asset's name, then attributes.
            rest.remove_prefix(1);
            if (!rest.empty() && (rest.front() == '"' || rest.front() == '\'')) {
                const size_t close = rest.find(rest.front(), 1);
                name =
                    rest.substr(1, close == std::string_view::npos ? rest.size() - 1 : close - 1);
            } else {
                name = rest.substr(0, rest.find(' '));
            }
        } else if (auto named = Attribute(Trim(rest), "name")) {
            name = *named;
        } else {
            return false;
        }
        const Icon* icon = library.FindIcon(name);
        Item item;
        item.kind = ItemKind::Sprite;
        item.source = source;
        if (icon != nullptr) {
            item.font = icon->font;
            item.code = icon->codepoint;
            item.glyph = &icon->font->GlyphOrFallback(icon->codepoint);
            item.color = icon->color;
        } else {
            // A sprite the library lacks shows the fallback character of the text font.
            item.kind = ItemKind::Char;
            item.font = nullptr;
        }
        items.push_back(item);
        return true;
    }
    return false;
}

void ReadItems(std::string_view text, const TextSettings& settings, const Font& font,
               const FontLibrary& library, std::vector<Item>& items) {
    StyleState state;
    items.clear();
    items.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const uint32_t source = static_cast<uint32_t>(i);
        if (settings.richText && text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                // ApplyTag knows neither the text's font nor its settings, so whatever it appended
                // from here on is completed below.
                const size_t before = items.size();
                if (ApplyTag(text.substr(i + 1, close - i - 1), source, library, state, items)) {
                    for (size_t k = before; k < items.size(); ++k) {
                        Item& item = items[k];
                        if (item.kind == ItemKind::Sprite) {
                            // An icon keeps its own colour and ignores colour tags; only its alpha
                            // follows the label and the alpha tag.
                            item.color.w *= settings.color.w * state.alpha;
                        } else if (item.kind == ItemKind::Char && item.font == nullptr) {
                            item.font = &font;
                            item.glyph = &font.Fallback();
                            item.code = item.glyph->codepoint;
                            item.color = settings.color;
                            item.color.w *= state.alpha;
                        }
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // A `<` that starts no accepted tag also arrives here and is read as a plain character.
        Item item;
        item.source = source;
        // Moves `i` past the character it reads; the loop has no step of its own and depends on
        // this.
        item.code = NextCodepoint(text, i);
        if (item.code == '\n') {
            item.kind = ItemKind::Break;
            items.push_back(item);
            continue;
        }
        item.font = &font;
        item.glyph = &font.GlyphOrFallback(item.code);
        // 0x3000 is the full-width space used in East Asian text.
        item.blank = item.code == ' ' || item.code == '\t' || item.code == 0x3000;
        if (state.colorDepth > 0) {
            item.color = state.colors[state.colorDepth - 1];
            // A colour tag replaces the label's colour but not its transparency: a label at alpha
            // 0.5 with an alpha tag of 0.5 draws an opaque tag colour at 0.25.
            item.color.w *= settings.color.w;
        } else {
            item.color = settings.color;
        }
        item.color.w *= state.alpha;
        item.weight = state.Weight();
        items.push_back(item);
    }
}

// Advance of an item at the given size (local units), sprites included.
float Advance(const Item& item, float size) {
    if (item.kind == ItemKind::Break) {
        return 0.0f;
    }
    const float scale = item.kind == ItemKind::Sprite ? size * kSpriteScale : size;
    return item.glyph->advance * scale;
}

// A range of items forming one line. The Break that ends a line belongs neither to it nor to the
// next.
struct LineSpan {
    uint32_t first = 0;
    uint32_t end = 0;    // one past the last item
    float width = 0.0f;  // without trailing blanks
};

// Greedy line breaking at `size`; returns the widest line.
float BreakLines(const std::vector<Item>& items, float size, float width, bool wrap,
                 std::vector<LineSpan>& lines) {
    lines.clear();
    LineSpan line;
    float pen = 0.0f;
    float inkEnd = 0.0f;   // pen after the last non-blank item
    uint32_t breakAt = 0;  // item after the last blank of the line (0: none)
    float penAtBreak = 0.0f;
    float inkAtBreak = 0.0f;  // the line's width if it ends at that blank
    float widest = 0.0f;
    const Item* previous = nullptr;
    // Closes the current line before item `end` and starts the next one there; the caller resets
    // the pen and the break position.
    auto endLine = [&](uint32_t end, float lineWidth) {
        line.end = end;
        line.width = lineWidth;
        widest = std::max(widest, lineWidth);
        lines.push_back(line);
        line = LineSpan{};
        line.first = end;
    };
    for (uint32_t k = 0; k < items.size(); ++k) {
        const Item& item = items[k];
        if (item.kind == ItemKind::Break) {
            endLine(k, inkEnd);
            // Steps over the Break itself, which endLine would leave as the next line's first
            // item.
            line.first = k + 1;
            pen = inkEnd = penAtBreak = 0.0f;
            breakAt = 0;
            previous = nullptr;
            continue;
        }
        float advance = Advance(item, size);
        // Kerning applies only between two characters of the same font on one line, so icons
        // neither give nor receive it.
        if (previous != nullptr && previous->font == item.font && item.kind == ItemKind::Char &&
            previous->kind == ItemKind::Char) {
            advance += item.font->Kerning(previous->code, item.code) * size;
        }
        // Blanks do not start a new line but hang past the edge. The check on `line.first` keeps
        // at least one item on each wrapped line, so a glyph wider than the rectangle cannot
        // produce empty lines. The small tolerance absorbs rounding.
        if (wrap && !item.blank && pen + advance > width + 1e-3f && k > line.first) {
            if (breakAt > line.first) {
                // Break after the last blank: the word in progress moves down.
                endLine(breakAt, inkAtBreak);
                // The part of the word already read moves to the new line, so the pen keeps only
                // its width. For "ab cd" with advances of 3 and width 13, d would reach 15: the
                // first line ends after the blank with width 6, the pen goes from 12 to 3, and d
                // takes it to 6.
                pen -= penAtBreak;
                inkEnd = std::max(0.0f, inkEnd - penAtBreak);
            } else {
                // The line has no blank to break at, so the word is split before this item.
                endLine(k, inkEnd);
                pen = inkEnd = 0.0f;
            }
            breakAt = 0;
            penAtBreak = 0.0f;
            previous = nullptr;
            advance = Advance(item, size);
        }
        pen += advance;
        if (item.blank) {
            // The ink width is kept apart from the pen, so a line ended here is measured without
            // the blank, while the next line still starts after it.
            inkAtBreak = inkEnd;
            breakAt = k + 1;
            penAtBreak = pen;
        } else {
            inkEnd = pen;
        }
        previous = &item;
    }
    // The last line is added even when it is empty, so there is at least one line and the height
    // formulas can subtract 1 from the count.
    endLine(static_cast<uint32_t>(items.size()), inkEnd);
    return widest;
}

// The first line takes ascent minus descent, and each further line adds one line height. With
// ascent 0.8, descent -0.2, line height 1.2, no extra spacing and size 10, three lines need 10 +
// 24 = 34.
bool Fits(const std::vector<LineSpan>& lines, float widest, float size, const Font& font,
          float lineSpacing, const Rect& rect) {
    const float lineHeight = (font.LineHeight() + lineSpacing) * size;
    const float height =
        (font.Ascent() - font.Descent()) * size + static_cast<float>(lines.size() - 1) * lineHeight;
    return widest <= rect.width + 1e-3f && height <= rect.height + 1e-3f;
}

}  // namespace

// Overwrites `out` completely, reusing its storage. The placed glyphs point into the fonts they
// came from, so the result must not be used after those fonts are gone.
void LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect,
                const FontLibrary& library, TextLayout& out) {
    const Font& font = settings.font != nullptr ? *settings.font : library.DefaultFont();
    std::vector<Item> items;
    ReadItems(text, settings, font, library, items);
    std::vector<LineSpan> lines;
    // With an infinite width the text breaks only at explicit breaks.
    const float wrapWidth = settings.wrap ? rect.width : std::numeric_limits<float>::infinity();

    float size = settings.fontSize;
    float widest = 0.0f;
    if (settings.autoSize) {
        // The largest size that fits, to a tenth of a unit; the smallest when none does.
        float lo = std::min(settings.minSize, settings.maxSize);
        float hi = std::max(settings.minSize, settings.maxSize);
        // The largest size is tried first, so text that fits there needs no search.
        widest = BreakLines(items, hi, wrapWidth, settings.wrap, lines);
        if (Fits(lines, widest, hi, font, settings.lineSpacing, rect)) {
            size = hi;
        } else {
            // The smallest size is the answer if no trial fits, and it is not tested itself.
            size = lo;
            // Halves the range while `hi` is known not to fit and `lo` either fits or is the
            // minimum. From 18 to 72 the gap of 54 drops below 0.1 after ten steps.
            while (hi - lo > 0.1f) {
                const float mid = 0.5f * (lo + hi);
                widest = BreakLines(items, mid, wrapWidth, settings.wrap, lines);
                if (Fits(lines, widest, mid, font, settings.lineSpacing, rect)) {
                    lo = mid;
                    size = mid;
                } else {
                    hi = mid;
                }
            }
        }
    }
    // The lines must be broken again, because after a search they may belong to a size that was
    // tried and rejected.
    widest = BreakLines(items, size, wrapWidth, settings.wrap, lines);

    out.glyphs.clear();
    out.lines.clear();
    out.fontSize = size;
    const float lineHeight = (font.LineHeight() + settings.lineSpacing) * size;
    const float blockHeight =
        (font.Ascent() - font.Descent()) * size + static_cast<float>(lines.size() - 1) * lineHeight;
    out.size = {widest, blockHeight};
    // Measured at the final size, so it is also set when auto-size had to settle for a minimum
    // that is still too large.
    out.overflow = !Fits(lines, widest, size, font, settings.lineSpacing, rect);
    float top = rect.y + rect.height;
    if (settings.vertical == VerticalAlign::Middle) {
        // The block's middle meets the rectangle's: with y 0, height 100 and a block of 40 the top
        // is at 70. A block that is too tall sticks out equally above and below.
        top = rect.y + 0.5f * (rect.height + blockHeight);
    } else if (settings.vertical == VerticalAlign::Bottom) {
        top = rect.y + blockHeight;
    }
    const float firstBaseline = top - font.Ascent() * size;
    // Icons sit centred on the letters' middle.
    const float letterMiddle = 0.5f * (font.Ascent() + font.Descent());

    for (uint32_t l = 0; l < lines.size(); ++l) {
        const LineSpan& span = lines[l];
        PlacedLine placed;
        // `first` and `count` index the placed glyphs, not the items, because breaks are items
        // that place no glyph.
        placed.first = static_cast<uint32_t>(out.glyphs.size());
        placed.width = span.width;
        placed.baseline = firstBaseline - static_cast<float>(l) * lineHeight;
        placed.x = rect.x;
        if (settings.horizontal == HorizontalAlign::Center) {
            // The span's width leaves out trailing blanks, so a space hanging at the end of a line
            // does not shift centred or right-aligned text.
            placed.x = rect.x + 0.5f * (rect.width - span.width);
        } else if (settings.horizontal == HorizontalAlign::Right) {
            placed.x = rect.x + rect.width - span.width;
        }
        float pen = placed.x;
        const Item* previous = nullptr;
        for (uint32_t k = span.first; k < span.end; ++k) {
            const Item& item = items[k];
            if (item.kind == ItemKind::Break) {
                continue;
            }
            if (previous != nullptr && previous->font == item.font && item.kind == ItemKind::Char &&
                previous->kind == ItemKind::Char) {
                // BreakLines measures with kerning as well; a change to this rule belongs in both
                // places, or lines will no longer be as wide as measured.
                pen += item.font->Kerning(previous->code, item.code) * size;
            }
            PlacedGlyph g;
            g.codepoint = item.code;
            g.sprite = item.kind == ItemKind::Sprite;
            g.glyph = item.glyph;
            g.font = item.font;
            g.penX = pen;
            g.baseline = placed.baseline;
            g.color = item.color;
            g.weight = item.weight * size;
            g.line = l;
            g.source = item.source;
            const float scale = g.sprite ? size * kSpriteScale : size;
            float lift = 0.0f;
            if (g.sprite) {
                const float iconMiddle = 0.5f * (item.font->Ascent() + item.font->Descent());
                // Shifts the icon so that its middle meets the letters' middle. With a letter
                // middle of 0.3 em at size 40 and an icon middle of 0.5 em at scale 44, the lift
                // is 12 - 22 = -10.
                lift = letterMiddle * size - iconMiddle * scale;
            }
            g.min = {pen + item.glyph->boxMin.x * scale,
                     placed.baseline + lift + item.glyph->boxMin.y * scale};
            g.max = {pen + item.glyph->boxMax.x * scale,
                     placed.baseline + lift + item.glyph->boxMax.y * scale};
            g.advance = Advance(item, size);
            // Turns the atlas's distance values into local units at this glyph's scale, so icons
            // get their own larger factor.
            g.sdfScale = item.font->SdfEm() * scale;
            pen += g.advance;
            // Blanks are placed too and keep their source offset; the drawing code decides which
            // glyphs to skip.
            out.glyphs.push_back(g);
            previous = &item;
        }
        placed.count = static_cast<uint32_t>(out.glyphs.size()) - placed.first;
        out.lines.push_back(placed);
    }
}

}  // namespace carlot::platform::ui

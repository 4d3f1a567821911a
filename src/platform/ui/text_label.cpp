/*
 * Turns a string and its text settings into glyph quads for the draw list. Setters that affect the
 * placed glyphs go through Changed(), while outline and shadow setters only ask for new vertices.
 * The layout is built when it is first needed, by Layout() or AppendQuads(), and both share the
 * one cached by EnsureLayout.
 */
#include "platform/ui/text_label.h"

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform::ui {

// Both marks are needed: with new vertices alone, AppendQuads would draw the old layout again.
void TextLabel::Changed() {
    _layoutDirty = true;
    SetVerticesDirty();
}

void TextLabel::SetText(std::string text) {
    if (text != _text) {
        _text = std::move(text);
        Changed();
    }
}

void TextLabel::SetFontName(std::string name) {
    // Only the name is stored; the font is looked up at the next layout, so it can be set before a
    // library is available.
    _fontName = std::move(name);
    Changed();
}

void TextLabel::SetFontSize(float size) {
    if (size != _settings.fontSize) {
        _settings.fontSize = size;
        Changed();
    }
}

void TextLabel::SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
    _settings.horizontal = horizontal;
    _settings.vertical = vertical;
    Changed();
}

void TextLabel::SetWrap(bool wrap) {
    _settings.wrap = wrap;
    Changed();
}

void TextLabel::SetRichText(bool rich) {
    _settings.richText = rich;
    Changed();
}

void TextLabel::SetAutoSize(bool autoSize, float min, float max) {
    _settings.autoSize = autoSize;
    _settings.minSize = min;
    _settings.maxSize = max;
    Changed();
}

void TextLabel::SetLineSpacing(float em) {
    _settings.lineSpacing = em;
    Changed();
}

void TextLabel::SetOutlineWidth(float em) {
    _outlineWidth = em;
    // The outline is added while quads are made and moves no glyph, so the layout stays valid.
    SetVerticesDirty();
}

void TextLabel::SetOutlineColor(const Color& color) {
    _outlineColor = color;
    SetVerticesDirty();
}

void TextLabel::SetShadow(bool on, const Color& color, glm::vec2 offset) {
    _shadow = on;
    _shadowColor = color;
    _shadowOffset = offset;
    SetVerticesDirty();
}

void TextLabel::SetColor(const Color& color) {
    if (color != _color) {
        _color = color;
        // The layout copies this colour into its glyphs, so a new colour needs a new layout and
        // not just new vertices.
        _settings.color = color;
        Changed();
    }
}

const FontLibrary* TextLabel::Library() const {
    const UiSystem* system = GetScene().GetService<UiSystem>();
    return system != nullptr ? system->Fonts() : nullptr;
}

void TextLabel::EnsureLayout(const Rect& rect, const FontLibrary& library) {
    // The layout is reused only for the same rectangle and the same library object, with no
    // setting changed since.
    if (!_layoutDirty && rect == _layoutRect && &library == _layoutLibrary) {
        return;
    }
    // Without a name the font is null, which makes LayoutText use the library's default.
    _settings.font = _fontName.empty() ? nullptr : library.FindFont(_fontName);
    LayoutText(_text, _settings, rect, library, _layout);
    _layoutRect = rect;
    _layoutLibrary = &library;
    _layoutDirty = false;
}

const TextLayout& TextLabel::Layout() {
    if (const FontLibrary* library = Library()) {
        EnsureLayout(GetRectTransform().GetRect(), *library);
    }
    // While there is no library this returns the last layout built, which is empty at first.
    return _layout;
}

void TextLabel::AppendQuads(const QuadContext& context, std::vector<UiQuad>& out) {
    if (context.fonts == nullptr) {
        return;
    }
    const CanvasNode& node = context.node;
    EnsureLayout(node.localRect, *context.fonts);
    // From em to pixels: 0.1 em at font size 40 and pixel scale 2 is 8 pixels.
    const float outline = _outlineWidth * _layout.fontSize * context.pixelScale;
    // The shadow pass draws the outline in the shadow's colour, so it follows the outlined
    // letters' shape.
    const auto emit = [&](const PlacedGlyph& g, glm::vec2 offset, const Color& color,
                          const Color& outlineColor) {
        UiQuad quad = QuadFor(node, Rect{g.min.x + offset.x, g.min.y + offset.y, g.max.x - g.min.x,
                                         g.max.y - g.min.y});
        quad.kind = QuadKind::Glyph;
        quad.uvMin = g.glyph->uvMin;
        quad.uvMax = g.glyph->uvMax;
        quad.sdfScale = g.sdfScale * context.pixelScale;
        quad.weight = g.weight * context.pixelScale;
        quad.color = color * _tint;
        quad.color.w *= node.alpha;
        // Inline icons are drawn without an outline.
        if (!g.sprite) {
            quad.outlineWidth = outline;
            quad.outlineColor = outlineColor;
            // The outline fades with its glyph, so an alpha tag in the text dims both.
            quad.outlineColor.w *= g.color.w * node.alpha;
        }
        out.push_back(quad);
    };
    // All shadows go out before the first letter; done glyph by glyph, a shadow could cover the
    // letter before it.
    if (_shadow) {
        for (const PlacedGlyph& g : _layout.glyphs) {
            if (!g.glyph->empty && g.color.w > 0.0f) {
                Color color = _shadowColor;
                color.w *= g.color.w;
                emit(g, _shadowOffset, color, _shadowColor);
            }
        }
    }
    for (const PlacedGlyph& g : _layout.glyphs) {
        if (!g.glyph->empty && g.color.w > 0.0f) {
            emit(g, {0.0f, 0.0f}, g.color, _outlineColor);
        }
    }
}

}  // namespace carlot::platform::ui

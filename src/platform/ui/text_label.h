#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace carlot::platform::ui {

/* A text label: rich text set in its rectangle with a font of the interface's library, with an
   optional outline and a shadow copy drawn below it. */
class TextLabel : public Graphic {
public:
    const std::string& Text() const { return _text; }
    virtual void SetText(std::string text);

    /* The font by name ("" = the library's default). */
    const std::string& FontName() const { return _fontName; }
    void SetFontName(std::string name);
    float FontSize() const { return _settings.fontSize; }
    void SetFontSize(float size);
    HorizontalAlign Horizontal() const { return _settings.horizontal; }
    VerticalAlign Vertical() const { return _settings.vertical; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical);
    bool Wrap() const { return _settings.wrap; }
    void SetWrap(bool wrap);
    bool RichText() const { return _settings.richText; }
    void SetRichText(bool rich);
    bool AutoSize() const { return _settings.autoSize; }
    /* Picks the largest size between `min` and `max` that fits the rectangle. */
    void SetAutoSize(bool autoSize, float min = 18.0f, float max = 72.0f);
    float LineSpacing() const { return _settings.lineSpacing; }
    void SetLineSpacing(float em);

    /* Outline around the letters: width in em (0: none) and colour. */
    float OutlineWidth() const { return _outlineWidth; }
    const Color& OutlineColor() const { return _outlineColor; }
    void SetOutlineWidth(float em);
    void SetOutlineColor(const Color& color);
    /* A copy of the text drawn first, shifted by `offset` (local units) in `color`. */
    bool HasShadow() const { return _shadow; }
    void SetShadow(bool on, const Color& color = {0, 0, 0, 0.5f}, glm::vec2 offset = {0, -4});

    void SetColor(const Color& color) override;

    /* The text laid out in the current rectangle (glyph places, lines, size used). */
    const TextLayout& Layout();

    void AppendQuads(const QuadContext& context, std::vector<UiQuad>& out) override;

protected:
    void Changed();

private:
    const FontLibrary* Library() const;
    void EnsureLayout(const Rect& rect, const FontLibrary& library);

    std::string _text;
    std::string _fontName;
    TextSettings _settings;
    float _outlineWidth = 0.0f;
    Color _outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool _shadow = false;
    Color _shadowColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 _shadowOffset{0.0f, -4.0f};

    TextLayout _layout;
    bool _layoutDirty = true;
    ::carlot::platform::ui::Rect _layoutRect;
    const FontLibrary* _layoutLibrary = nullptr;
};

}  // namespace carlot::platform::ui

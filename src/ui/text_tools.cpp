/*
 * Passes text and an outline colour on to labels held through handles, and skips a label whose
 * handle yields nullptr. The outline colour and the shadowed text are also stored, so they can be
 * applied again later.
 */
#include "ui/text_tools.h"

namespace carlot::ui {

void MeroTMPList::SetText(const std::string& text) {
    for (const platform::Handle<MeroTMP>& tmp : _tmps) {
        if (MeroTMP* label = tmp.Get()) {
            label->SetText(text);
        }
    }
}

void OutlineComponent::Start() {
    // A colour given before this runs survives, because SetOutlineColor stores it in m_color.
    SetOutlineColor(m_color);
}

void OutlineComponent::SetText(const std::string& text) {
    if (MeroTMP* label = m_outLineText.Get()) {
        label->SetText(text);
    }
}

void OutlineComponent::SetOutlineColor(const platform::ui::Color& color) {
    m_color = color;
    if (MeroTMP* label = m_outLineText.Get()) {
        label->SetOutlineColor(color);
    }
}

void ShadowTextComponent::SetText(const std::string& text) {
    Text = text;
    SetText();
}

void ShadowTextComponent::SetText() {
    if (auto* normal = NormalText.Get()) {
        normal->SetText(Text);
    }
    if (auto* shadow = ShadowText.Get()) {
        shadow->SetText(Text);
    }
}

}  // namespace carlot::ui

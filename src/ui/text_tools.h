#pragma once

#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_label.h"
#include "ui/mero_tmp.h"

namespace carlot::ui {

/* Labels that always show the same text. */
class MeroTMPList {
public:
    std::vector<platform::Handle<MeroTMP>> _tmps;

    /* Writes the text to every label of the list. */
    void SetText(const std::string& text);
};

/* Gives its label an outline colour at start, and keeps the colour it is told. */
class OutlineComponent : public platform::Component {
public:
    platform::ui::Color m_color{0.0f, 0.0f, 0.0f, 1.0f};
    platform::Handle<MeroTMP> m_outLineText;

    void SetText(const std::string& text);
    void SetOutlineColor(const platform::ui::Color& color);

protected:
    void Start() override;
};

/* A label with a shadow copy: the same text written to both. */
class ShadowTextComponent : public platform::Component {
public:
    std::string Text;
    platform::Handle<platform::ui::TextLabel> NormalText;
    platform::Handle<platform::ui::TextLabel> ShadowText;

    /* Stores the text and writes it to both labels. */
    void SetText(const std::string& text);
    /* Writes the stored text again. */
    void SetText();
};

}  // namespace carlot::ui

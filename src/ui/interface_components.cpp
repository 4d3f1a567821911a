/*
 * Turns the fields of a layout entry into interface components in two steps. A reader takes its
 * fields, with defaults for absent ones, and returns a build function that holds copies of them;
 * that function adds the component to an object and sets it up. Links to other objects are looked
 * up in a callback passed to `links.Later`, which keeps the object by reference and the component
 * by pointer, so both must still exist when it runs. `RegisterInterfaceComponents` ties the
 * readers to their names.
 */
#include "ui/interface_components.h"

#include "economy/canvas_container_resizer.h"

#include "ui/button_animator.h"
#include "ui/mero_button.h"
#include "ui/mero_image.h"
#include "ui/mero_tmp.h"
#include "ui/settings_ui_controller.h"
#include "ui/text_tools.h"
#include "ui/tutorial_arrow.h"

namespace carlot::ui {

namespace {

using platform::GameObject;
using platform::ui::ComponentBuild;
using platform::ui::ComponentFields;
using platform::ui::LinkResolver;

// Gives null for an absent path, for a path that finds no object and for an object without a `T`,
// so one null check covers the three cases.
template <class T>
T* Linked(GameObject& from, const std::optional<std::string>& path) {
    GameObject* target = path ? LinkResolver::Find(from, *path) : nullptr;
    return target != nullptr ? target->GetComponent<T>() : nullptr;
}

ComponentBuild ReadMeroButton(ComponentFields& f) {
    const std::optional<std::string> image = f.Link("targetImage");
    return [image](GameObject& o, LinkResolver& links) {
        auto* button = o.AddComponent<MeroButton>();
        links.Later([&o, button, image] {
            // An unresolved link leaves the button's `TargetImage` as it was instead of setting it
            // to null.
            if (auto* target = Linked<platform::ui::Image>(o, image)) {
                button->TargetImage = target;
            }
        });
    };
}

ComponentBuild ReadButtonAnimator(ComponentFields& f) {
    const bool customScale = f.Flag("customScale", false);
    const bool isActive = f.Flag("isActive", true);
    const float down = f.Number("downScale", 0.96f);
    const float up = f.Number("upScale", 1.02f);
    return [=](GameObject& o, LinkResolver&) {
        // Set before the batch wakes it: its creation reads these.
        auto* animator = o.AddComponent<ButtonAnimator>();
        animator->CustomScale = customScale;
        animator->IsActive = isActive;
        animator->SetScales(down, up);
    };
}

ComponentBuild ReadContainerResizer(ComponentFields& f) {
    const float top = f.Number("offsetTop", 0.0f);
    const float bottom = f.Number("offsetBottom", 120.0f);
    return [=](GameObject& o, LinkResolver&) {
        auto* resizer = o.AddComponent<economy::CanvasContainerResizer>();
        resizer->OffsetTop = top;
        resizer->OffsetBottom = bottom;
    };
}

ComponentBuild ReadFillBar(ComponentFields& f) {
    std::function<void(platform::ui::Image&)> apply;
    // Fills `apply` with a setter for the ordinary image fields; the bar is an image too, so the
    // same setter runs on it before `Min` and `Max` are set.
    platform::ui::ReadImageFields(f, apply);
    const glm::vec2 min = f.Vector("min", {0.0f, 0.0f});
    const glm::vec2 max = f.Vector("max", {0.0f, 0.0f});
    return [=](GameObject& o, LinkResolver&) {
        auto* bar = o.AddComponent<MeroImageSizeDeltaFillBar>();
        apply(*bar);
        bar->Min = min;
        bar->Max = max;
    };
}

ComponentBuild ReadOutline(ComponentFields& f) {
    const platform::ui::Color color = f.ColorValue("color", {0, 0, 0, 1});
    const std::optional<std::string> label = f.Link("label");
    return [=](GameObject& o, LinkResolver& links) {
        auto* outline = o.AddComponent<OutlineComponent>();
        outline->m_color = color;
        links.Later([&o, outline, label] {
            // Without a `label` field the text on the same object is used; a `label` that finds
            // nothing gives null and does not fall back to it.
            outline->m_outLineText = label ? Linked<MeroTMP>(o, label) : o.GetComponent<MeroTMP>();
        });
    };
}

ComponentBuild ReadShadowText(ComponentFields& f) {
    const std::string text = f.Text("text", "");
    const std::optional<std::string> normal = f.Link("normal");
    const std::optional<std::string> shadow = f.Link("shadow");
    return [=](GameObject& o, LinkResolver& links) {
        auto* component = o.AddComponent<ShadowTextComponent>();
        component->Text = text;
        links.Later([&o, component, normal, shadow] {
            component->NormalText = Linked<platform::ui::TextLabel>(o, normal);
            component->ShadowText = Linked<platform::ui::TextLabel>(o, shadow);
        });
    };
}

ComponentBuild ReadSettingsButton(ComponentFields& f) {
    const std::string on = f.Text("onSprite", "");
    // `onSprite` is the default here, so it has to be read first; an entry that gives only that
    // one gets the same picture for both states.
    const std::string off = f.Text("offSprite", on);
    return [=](GameObject& o, LinkResolver&) {
        auto* toggle = o.AddComponent<SettingsButtonComponent>();
        toggle->m_onSprite = on;
        toggle->m_offSprite = off;
    };
}

}  // namespace

// The name given here is what a layout writes for the component, so renaming one breaks the
// layouts that use it.
void RegisterInterfaceComponents(platform::ui::LayoutComponents& components) {
    components.Register("MeroTMP", platform::ui::ReadLabelAs<MeroTMP>);
    components.Register("MeroButton", ReadMeroButton);
    components.Register("ButtonAnimator", ReadButtonAnimator);
    components.Register("CanvasContainerResizer", ReadContainerResizer);
    components.Register("MeroImage", platform::ui::ReadImageAs<MeroImage>);
    components.Register("MeroImageSizeDeltaFillBar", ReadFillBar);
    components.Register("OutlineComponent", ReadOutline);
    components.Register("ShadowTextComponent", ReadShadowText);
    components.Register("SettingsButtonComponent", ReadSettingsButton);
    components.Register("TutorialArrow", [](ComponentFields&) -> ComponentBuild {
        return [](GameObject& o, LinkResolver&) { o.AddComponent<TutorialArrow>(); };
    });
}

}  // namespace carlot::ui

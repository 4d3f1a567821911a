/*
 * Finds fonts and shadow looks by name in a list read from JSON. FromJson resolves each font
 * against the library once and keeps the bare pointer, so the library's fonts must outlive the
 * table. An absent list differs from an empty one: lookups find nothing in either, but AddName can
 * add only to a list that exists.
 */
#include "ui/font_links.h"

namespace carlot::ui {

const platform::ui::Font* FontLinks::Get(std::string_view fontName) const {
    if (!Fonts) {
        return nullptr;
    }
    for (const FontStringPair& pair : *Fonts) {
        if (pair.Name == fontName) {
            return pair.Font;
        }
    }
    return nullptr;
}

const TextShadowMaterial* FontLinks::GetShadowMaterial(std::string_view fontName) const {
    if (!Fonts) {
        return nullptr;
    }
    for (const FontStringPair& pair : *Fonts) {
        if (pair.Name == fontName) {
            // The first match decides even when it has no shadow; later pairs of that name are not
            // tried. The pointer leads into the list, so it may dangle once AddName makes the list
            // grow.
            return pair.ShadowMaterial ? &*pair.ShadowMaterial : nullptr;
        }
    }
    return nullptr;
}

void FontLinks::AddName(const std::string& fontName) {
    if (!Fonts) {
        return;
    }
    for (const FontStringPair& pair : *Fonts) {
        if (pair.Name == fontName) {
            return;
        }
    }
    Fonts->push_back(FontStringPair{fontName, nullptr, std::nullopt});
}

FontLinks FontLinks::FromJson(const platform::Json& json,
                              const platform::ui::FontLibrary& library) {
    FontLinks links;
    const auto list = json.find("Fonts");
    if (list == json.end() || !list->is_array()) {
        return links;
    }
    // Made before the entries are read, so an empty array still gives a list.
    links.Fonts.emplace();
    for (const platform::Json& entry : *list) {
        FontStringPair pair;
        pair.Name = entry.value("Name", std::string());
        pair.Font = library.FindFont(entry.value("Font", std::string()));
        if (const auto shadow = entry.find("ShadowMaterial");
            shadow != entry.end() && shadow->is_object()) {
            // Starts from the default look, so a colour that does not parse, or an offset without
            // exactly two entries, keeps its default.
            TextShadowMaterial material;
            if (auto color = platform::ui::ParseHexColor(shadow->value("color", std::string()))) {
                material.color = *color;
            }
            if (const auto offset = shadow->find("offset");
                offset != shadow->end() && offset->is_array() && offset->size() == 2) {
                material.offset = {(*offset)[0].get<float>(), (*offset)[1].get<float>()};
            }
            pair.ShadowMaterial = material;
        }
        links.Fonts->push_back(std::move(pair));
    }
    return links;
}

}  // namespace carlot::ui

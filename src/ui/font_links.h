#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/json.h"
#include "platform/ui/font_library.h"
#include "platform/ui/geometry.h"

namespace carlot::ui {

/* How a font's shadow copy looks (the shadow material of the design tool). */
struct TextShadowMaterial {
    platform::ui::Color color{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 offset{0.0f, -4.0f};
};

/* A font name with its font and shadow look (either may be missing). */
struct FontStringPair {
    std::string Name;
    const platform::ui::Font* Font = nullptr;
    std::optional<TextShadowMaterial> ShadowMaterial;
};

/* The name-to-font table of the design importer (data asset "ui/font_links.json"). */
class FontLinks {
public:
    /* The pairs; none when the asset has no list. */
    std::optional<std::vector<FontStringPair>> Fonts;

    /* The font of the first pair with that name, or none. */
    const platform::ui::Font* Get(std::string_view fontName) const;
    /* The shadow look of the first pair with that name, or none. */
    const TextShadowMaterial* GetShadowMaterial(std::string_view fontName) const;
    /* Appends a pair with that name and no font, unless the name is there or the list is
       missing. */
    void AddName(const std::string& fontName);

    /* Reads the asset: {"Fonts": [{"Name", "Font" (a library font's name), "ShadowMaterial":
       {"color", "offset"}}]}; a font the library lacks stays none. */
    static FontLinks FromJson(const platform::Json& json, const platform::ui::FontLibrary& library);
};

}  // namespace carlot::ui

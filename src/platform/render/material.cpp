/*
 * Stores material values behind string property names and fills a library of shared materials from
 * JSON. Each getter and setter passes its name through one lookup and then checks that the kind
 * found suits the call; a mismatch is logged and changes nothing. Loading validates the whole list
 * before the library changes, and writes the values through those same setters. Lookup by material
 * name falls back to one default material.
 */
#include "platform/render/material.h"

#include <set>

#include "platform/log.h"
#include "platform/render/mesh.h"

namespace carlot::platform {

namespace {

enum class Property { None, Color, DirtyTexture, ShineSlider, Emission };

// Matching is exact and case-sensitive. A new property needs an entry here and a branch in
// MaterialLibrary::Load, which compares the names itself and rejects the rest.
Property Find(std::string_view name) {
    if (name == "_Color") {
        return Property::Color;
    }
    if (name == "_DirtyTexture") {
        return Property::DirtyTexture;
    }
    if (name == "_ShineSlider") {
        return Property::ShineSlider;
    }
    if (name == "_Emission") {
        return Property::Emission;
    }
    return Property::None;
}

// The set lasts for the whole process and is shared by all materials, so a wrong name used every
// frame logs one warning, not one per call.
void ReportUnknown(std::string_view name) {
    static std::set<std::string, std::less<>> reported;
    if (reported.insert(std::string(name)).second) {
        Log::Warning("Material property " + std::string(name) + " does not exist");
    }
}

// GetTexture returns a reference, so its fallback has to outlive the call; a local string would
// dangle.
const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    if (Find(property) == Property::Color) {
        _color = value;
    } else {
        ReportUnknown(property);
    }
}

// Falls back to opaque white when the name is not a colour property.
glm::vec4 Material::GetColor(std::string_view property) const {
    if (Find(property) == Property::Color) {
        return _color;
    }
    ReportUnknown(property);
    return glm::vec4(1.0f);
}

void Material::SetFloat(std::string_view property, float value) {
    switch (Find(property)) {
        case Property::ShineSlider:
            _shineSlider = value;
            return;
        case Property::Emission:
            _emission = value;
            return;
        // Also reached by known properties of another kind: SetFloat("_Color", 1) warns and stores
        // nothing.
        default:
            ReportUnknown(property);
    }
}

float Material::GetFloat(std::string_view property) const {
    switch (Find(property)) {
        case Property::ShineSlider:
            return _shineSlider;
        case Property::Emission:
            return _emission;
        default:
            ReportUnknown(property);
            return 0.0f;
    }
}

void Material::SetTexture(std::string_view property, std::string texture) {
    if (Find(property) == Property::DirtyTexture) {
        _dirtyTexture = std::move(texture);
    } else {
        ReportUnknown(property);
    }
}

const std::string& Material::GetTexture(std::string_view property) const {
    if (Find(property) == Property::DirtyTexture) {
        return _dirtyTexture;
    }
    ReportUnknown(property);
    return EmptyText();
}

// True for a known name of any kind, whether or not a value was ever set, and logs nothing.
bool Material::HasProperty(std::string_view property) const {
    return Find(property) != Property::None;
}

MaterialLibrary::MaterialLibrary() : _default(std::make_shared<Material>("default")) {}

bool MaterialLibrary::Load(const Json& json, const std::string& source, std::string& error) {
    // Always returns false, so a check can set the error and leave in one statement. A bad colour
    // in the third entry reads "<source>: materials[2]._Color: expected a colour ...".
    auto fail = [&](const std::string& element, const std::string& problem) {
        error = source + ": " + element + ": " + problem;
        return false;
    };
    auto list = json.is_object() ? json.find("materials") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        return fail("materials", "expected a list of materials");
    }
    // Entries gather here first, so a failure at any of them leaves _materials as it was.
    std::unordered_map<std::string, MaterialPtr> loaded;
    for (size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        const std::string at = "materials[" + std::to_string(i) + "]";
        // The order matters: each test makes the next one valid, as get<std::string>() throws on a
        // value that is not a string.
        if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string() ||
            entry.at("name").get<std::string>().empty()) {
            return fail(at + ".name", "expected a material name");
        }
        auto material = std::make_shared<Material>(entry.at("name").get<std::string>());
        for (const auto& [key, value] : entry.items()) {
            if (key == "name") {
                continue;
            }
            if (key == "_Color") {
                glm::vec4 color;
                if (!value.is_string() || !ParseHexColor(value.get<std::string>(), color)) {
                    return fail(at + "._Color", "expected a colour \"#rrggbb\"");
                }
                material->SetColor(key, color);
            } else if (key == "_DirtyTexture") {
                if (!value.is_string()) {
                    return fail(at + "._DirtyTexture", "expected a texture name");
                }
                material->SetTexture(key, value.get<std::string>());
            } else if (key == "_ShineSlider" || key == "_Emission") {
                // Integers pass too, so both 1 and 0.5 are accepted and converted to float.
                if (!value.is_number()) {
                    return fail(at + "." + key, "expected a number");
                }
                material->SetFloat(key, value.get<float>());
            } else {
                return fail(at + "." + key, "unknown material property");
            }
        }
        // emplace keeps the first entry and reports false for a repeated name, which only catches
        // duplicates within this list.
        if (!loaded.emplace(material->Name(), material).second) {
            return fail(at + ".name", "used by an earlier material");
        }
    }
    // A name from an earlier Load is replaced, while names absent from this list stay. Pointers
    // handed out before still refer to the old object.
    for (auto& [name, material] : loaded) {
        _materials[name] = material;
    }
    return true;
}

// Unknown names all get the same default object, not a copy. A loaded material called "default" is
// found by that name but does not replace this fallback.
MaterialPtr MaterialLibrary::Get(const std::string& name) const {
    auto it = _materials.find(name);
    return it == _materials.end() ? _default : it->second;
}

}  // namespace carlot::platform

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/vec4.hpp>

#include "platform/json.h"

namespace carlot::platform {

/* The look properties of the lit shader family. Games name them as the shader does:
   "_Color" (tint multiplied with the vertex colours), "_DirtyTexture" (a grime texture laid over
   the surface; empty: clean), "_ShineSlider" (position of a sweeping highlight from -1 to 1;
   1 or more: none), "_Emission" (0 lit, 1 glows at full colour). */
class Material {
public:
    Material() = default;
    explicit Material(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }

    /* Named properties; an unknown name reads as the default and writes nothing (logged once
       per name). */
    void SetColor(std::string_view property, const glm::vec4& value);
    glm::vec4 GetColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetTexture(std::string_view property, std::string texture);
    const std::string& GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    const glm::vec4& Color() const { return _color; }
    const std::string& DirtyTexture() const { return _dirtyTexture; }
    float ShineSlider() const { return _shineSlider; }
    float Emission() const { return _emission; }

private:
    std::string _name;
    glm::vec4 _color{1.0f};
    std::string _dirtyTexture;
    float _shineSlider = 1.0f;
    float _emission = 0.0f;
};

using MaterialPtr = std::shared_ptr<Material>;

/* Shared materials by name, read from a materials file:
     {"materials": [{"name": "vehicle", "_Color": "#ffffff", "_ShineSlider": 1}, ...]}
   An unknown name gives the default material (plain white). */
class MaterialLibrary {
public:
    MaterialLibrary();
    /* Adds the materials of a file; false with `error` ("<source>: <element>: <problem>"). */
    bool Load(const Json& json, const std::string& source, std::string& error);
    /* The shared material of that name; the default one for an unknown name. */
    MaterialPtr Get(const std::string& name) const;
    bool Has(const std::string& name) const { return _materials.count(name) != 0; }
    MaterialPtr Default() const { return _default; }

private:
    MaterialPtr _default;
    std::unordered_map<std::string, MaterialPtr> _materials;
};

}  // namespace carlot::platform

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/json.h"
#include "platform/render/mesh.h"

namespace carlot::platform {

/* A mesh as the renderer refers to it: an index into the model library, or -1 for none. */
using MeshId = int;
inline constexpr MeshId kNoMesh = -1;

/* Low-poly models described as data and turned into meshes on first use.

   A palette file names the colours of the material slots and the paints:
     {"slots": {"tyre": "#2a2c30", "glass": "#8fd3f4", ...},
      "paints": {"white": "#f2f2ee", "red": "#e0403a", ...}}
   A model file holds models made of named parts, each part a list of primitive shapes placed
   in the model's space, with a pivot (the part's origin, where it turns):
     {"models": [{"name": "sedan", "slots": {"accent": "#ffcc00"}, "parts": [
        {"name": "car", "pivot": [0, 0, 0], "shapes": [
           {"shape": "roundedBox", "size": [1.2, 0.5, 2.2], "radius": 0.15,
            "at": [0, 0.45, 0], "turn": [0, 0, 0], "slot": "paint"}, ...]}, ...]}]}
   Shapes: "roundedBox" and "box" (size, radius), "wedge" (size, topFraction), "cylinder" (radius,
   radiusTop, height), "capsule" (radius, length), "sphere" (radius), "torus" (radius, tube),
   "plane" (size: width, depth). "turn" is in degrees about x, y then z; "scale" stretches the
   shape. A shape's colour is its material slot: a palette slot, a slot of its model, or "paint".

   Mesh names: "<model>" (every part where it sits), "<model>_<part>" (one part around its pivot,
   in the model's default paint) and "<model>_<part>_<paint>" for every paint of the palette when
   the part uses the paint slot. */
class ModelLibrary {
public:
    ModelLibrary();
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    /* Adds slot and paint colours; false with `error` ("<source>: <element>: <problem>"). */
    bool LoadPalette(const Json& json, const std::string& source, std::string& error);
    /* Adds every model of a file after checking all of it: nothing is added on an error. */
    bool LoadModels(const Json& json, const std::string& source, std::string& error);

    /* The id of a mesh name; kNoMesh for a name no model makes (reported once per name). */
    MeshId Resolve(const std::string& meshName) const;
    bool Has(const std::string& meshName) const { return _names.count(meshName) != 0; }
    /* The mesh of an id, built on first use; nullptr for kNoMesh. */
    const MeshData* Get(MeshId id) const;
    /* The mesh's stand-in for the shadow map, built on first use: the same shapes with square
       edges and curves of half the segments, a few times fewer triangles casting the mesh's
       shadow within a texel or two; nullptr for kNoMesh. */
    const MeshData* GetShadowProxy(MeshId id) const;
    /* Radius of a sphere around the mesh's origin that holds every corner. */
    float Radius(MeshId id) const;
    /* Where a part's origin sits in its model; none for an unknown model or part. */
    std::optional<glm::vec3> Pivot(const std::string& model, const std::string& part) const;
    /* Every mesh name, sorted (tests, tools). */
    std::vector<std::string> MeshNames() const;
    /* The colour of a paint or palette slot; none when unknown. */
    std::optional<glm::vec4> Paint(const std::string& name) const;
    size_t MeshCount() const { return _recipes.size(); }
    /* How many meshes have been built so far. */
    size_t BuiltCount() const;

private:
    struct Shape;
    struct Part;
    struct Model;
    struct Recipe {
        int model = 0;
        int part = -1;  // -1: the whole model
        std::string paint;
    };
    bool ReadModel(const Json& json, const std::string& at, const std::string& source, Model& out,
                   std::string& error) const;
    /* Builds the mesh of `id`, or its shadow stand-in when `proxy`. */
    std::unique_ptr<MeshData> Build(MeshId id, bool proxy) const;

    std::unordered_map<std::string, glm::vec4> _slots;
    std::unordered_map<std::string, glm::vec4> _paints;
    std::vector<std::string> _paintOrder;
    std::vector<std::unique_ptr<Model>> _models;
    std::unordered_map<std::string, MeshId> _names;
    std::vector<Recipe> _recipes;
    mutable std::vector<std::unique_ptr<MeshData>> _built;
    mutable std::vector<std::unique_ptr<MeshData>> _proxies;
    mutable std::vector<float> _radius;
    mutable std::vector<std::string> _reportedMissing;
};

}  // namespace carlot::platform

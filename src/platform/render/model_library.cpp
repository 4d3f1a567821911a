/*
 * Turns JSON palettes and model descriptions into meshes that are built on first request. A
 * palette has to be loaded before the models that use it, because models are checked against the
 * known slots and paints, and painted parts get one extra mesh per paint. LoadModels makes no
 * geometry: it gives each mesh name an id, the position of its recipe of model, part and paint.
 * Resolve turns a name into that id, and Get, GetShadowProxy and Radius build through MeshBuilder
 * when needed and keep the result. Both loaders gather into locals first, so a refused file leaves
 * the library as it was.
 */
#include "platform/render/model_library.h"

#include <algorithm>
#include <set>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/log.h"

namespace carlot::platform {

namespace {

enum class ShapeKind { RoundedBox, Wedge, Cylinder, Capsule, Sphere, Torus, Plane };

// "box" and "roundedBox" are the same shape, sharp-edged until a radius is given. `out` stays
// untouched for an unknown name.
bool ParseShapeKind(const std::string& name, ShapeKind& out) {
    static const std::pair<const char*, ShapeKind> kinds[] = {
        {"roundedBox", ShapeKind::RoundedBox}, {"box", ShapeKind::RoundedBox},
        {"wedge", ShapeKind::Wedge},           {"cylinder", ShapeKind::Cylinder},
        {"capsule", ShapeKind::Capsule},       {"sphere", ShapeKind::Sphere},
        {"torus", ShapeKind::Torus},           {"plane", ShapeKind::Plane},
    };
    for (const auto& [text, kind] : kinds) {
        if (name == text) {
            out = kind;
            return true;
        }
    }
    return false;
}

/* Lower-case letters, digits and single underscores inside: names that join into mesh names. */
bool IsName(const std::string& name) {
    // The empty test has to come first, since front() and back() need at least one character.
    if (name.empty() || name.front() == '_' || name.back() == '_') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// A missing key counts as success and leaves `out` at the caller's default; only a malformed value
// fails. A caller that requires the key must test for it separately.
bool ReadVec3(const Json& json, const char* key, glm::vec3& out) {
    auto it = json.find(key);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() ||
        !(*it)[2].is_number()) {
        return false;
    }
    out = glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
    return true;
}

// Merges a table into `out`, and a missing table is fine. On failure the entries read so far stay
// in `out`, so callers pass something they can throw away.
bool ReadColorTable(const Json& json, const char* key,
                    std::unordered_map<std::string, glm::vec4>& out,
                    std::vector<std::string>* order, const std::string& source,
                    std::string& error) {
    auto it = json.find(key);
    if (it == json.end()) {
        return true;
    }
    if (!it->is_object()) {
        error = source + ": " + key + ": expected names with colours";
        return false;
    }
    for (const auto& [name, value] : it->items()) {
        glm::vec4 color;
        if (!IsName(name)) {
            error = source + ": " + key + "." + name + ": not a lower-case name";
            return false;
        }
        if (!value.is_string() || !ParseHexColor(value.get<std::string>(), color)) {
            error = source + ": " + key + "." + name + ": expected a colour \"#rrggbb\"";
            return false;
        }
        // Has to run before the assignment below, which would make the name known. A colour given
        // again keeps its old place in the order and only changes its value.
        if (order != nullptr && out.count(name) == 0) {
            order->push_back(name);
        }
        out[name] = color;
    }
    return true;
}

}  // namespace

struct ModelLibrary::Shape {
    ShapeKind kind = ShapeKind::RoundedBox;
    glm::vec3 size{1.0f};
    float radius = 0.0f;
    // Negative means not given, and Build then uses `radius` for both ends. Zero can't serve for
    // that, because it is a real value: a pointed cone.
    float radiusTop = -1.0f;
    float height = 1.0f;
    float length = 1.0f;
    float tube = 0.1f;
    float topFraction = 0.5f;
    // Zero leaves the count to Build, which uses 12 for boxes, capsules and spheres and 16 for
    // cylinders and rings.
    int segments = 0;
    // Places the shape in the model's space, not relative to the part's pivot; Build subtracts the
    // pivot where needed.
    glm::mat4 transform{1.0f};
    std::string slot;
};

struct ModelLibrary::Part {
    std::string name;
    glm::vec3 pivot{0.0f};
    std::vector<Shape> shapes;
    // Set once a shape uses the slot "paint"; LoadModels then adds a mesh of this part for each
    // known paint.
    bool painted = false;
};

struct ModelLibrary::Model {
    std::string name;
    // The paint used by the whole model and by part meshes whose name carries no paint. It is
    // empty when no paint was known at loading.
    std::string paint;
    // Colours of this model alone; they win over library slots of the same name.
    std::unordered_map<std::string, glm::vec4> slots;
    std::vector<Part> parts;
};

// Both are defined here, where Model is complete: destroying a std::unique_ptr<Model> needs the
// whole type.
ModelLibrary::ModelLibrary() = default;
ModelLibrary::~ModelLibrary() = default;

// Can be called for several files, whose entries add up, a later colour replacing an earlier one.
// Colours are looked up when a mesh is built, so a later palette doesn't recolour meshes that
// exist already, and its new paints add no mesh names to models loaded before it.
bool ModelLibrary::LoadPalette(const Json& json, const std::string& source, std::string& error) {
    if (!json.is_object()) {
        error = source + ": palette: expected an object";
        return false;
    }
    // Work on copies: the reader may fail halfway through a table, and the members must not keep
    // half a file.
    auto slots = _slots;
    auto paints = _paints;
    auto order = _paintOrder;
    if (!ReadColorTable(json, "slots", slots, nullptr, source, error) ||
        !ReadColorTable(json, "paints", paints, &order, source, error)) {
        return false;
    }
    // Build treats the slot "paint" as the recipe's paint before it looks at any table, so a slot
    // colour of that name could not be reached.
    if (paints.count("paint") != 0 || slots.count("paint") != 0) {
        error = source + ": paint: the name of the paint slot itself";
        return false;
    }
    _slots = std::move(slots);
    _paints = std::move(paints);
    _paintOrder = std::move(order);
    return true;
}

// Fills `model` piece by piece and may leave it half filled on failure; LoadModels then discards
// it. The slots are read before the parts because shapes are checked against them.
bool ModelLibrary::ReadModel(const Json& json, const std::string& at, const std::string& source,
                             Model& model, std::string& error) const {
    auto fail = [&](const std::string& element, const std::string& problem) {
        error = source + ": " + element + ": " + problem;
        return false;
    };
    // The order of the tests matters: at() may only be asked for a key once the value is known to
    // be an object that contains it.
    if (!json.is_object() || !json.contains("name") || !json.at("name").is_string() ||
        !IsName(json.at("name").get<std::string>())) {
        return fail(at + ".name", "expected a lower-case model name");
    }
    model.name = json.at("name").get<std::string>();
    const std::string where = at + " (" + model.name + ")";
    if (!ReadColorTable(json, "slots", model.slots, nullptr, source, error)) {
        return false;
    }
    // Without a "paint" entry the first paint of the palette applies. Only a paint named in the
    // file is checked, so a model also loads when the palette has no paints.
    model.paint = json.value("paint", _paintOrder.empty() ? std::string() : _paintOrder.front());
    if (json.contains("paint") && _paints.count(model.paint) == 0) {
        return fail(where + ".paint", "unknown paint '" + model.paint + "'");
    }
    auto parts = json.find("parts");
    if (parts == json.end() || !parts->is_array() || parts->empty()) {
        return fail(where + ".parts", "expected a list of parts");
    }
    std::set<std::string> partNames;
    for (size_t p = 0; p < parts->size(); ++p) {
        const Json& entry = (*parts)[p];
        const std::string pat = where + ".parts[" + std::to_string(p) + "]";
        Part part;
        if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string() ||
            !IsName(entry.at("name").get<std::string>())) {
            return fail(pat + ".name", "expected a lower-case part name");
        }
        part.name = entry.at("name").get<std::string>();
        // Part names become part of mesh names and are what Pivot searches by, so they must be
        // unique within the model.
        if (!partNames.insert(part.name).second) {
            return fail(pat + ".name", "part '" + part.name + "' is named twice");
        }
        if (!ReadVec3(entry, "pivot", part.pivot)) {
            return fail(pat + ".pivot", "expected [x, y, z]");
        }
        auto shapes = entry.find("shapes");
        if (shapes == entry.end() || !shapes->is_array() || shapes->empty()) {
            return fail(pat + ".shapes", "expected a list of shapes");
        }
        for (size_t s = 0; s < shapes->size(); ++s) {
            const Json& sj = (*shapes)[s];
            const std::string sat = pat + ".shapes[" + std::to_string(s) + "]";
            Shape shape;
            if (!sj.is_object() || !sj.contains("shape") || !sj.at("shape").is_string() ||
                !ParseShapeKind(sj.at("shape").get<std::string>(), shape.kind)) {
                return fail(sat + ".shape", "unknown shape");
            }
            glm::vec3 at3(0.0f);
            glm::vec3 turn(0.0f);
            glm::vec3 scale(1.0f);
            if (!ReadVec3(sj, "at", at3) || !ReadVec3(sj, "turn", turn) ||
                !ReadVec3(sj, "scale", scale)) {
                return fail(sat, "\"at\", \"turn\" and \"scale\" are [x, y, z]");
            }
            if (shape.kind == ShapeKind::Plane) {
                auto size = sj.find("size");
                if (size == sj.end() || !size->is_array() || size->size() != 2 ||
                    !(*size)[0].is_number() || !(*size)[1].is_number()) {
                    return fail(sat + ".size", "expected [width, depth]");
                }
                // Width and depth go to x and z, where Build reads them: [2, 3] becomes (2, 0, 3).
                // The zero y is why the size test further down leaves planes out.
                shape.size = glm::vec3((*size)[0].get<float>(), 0.0f, (*size)[1].get<float>());
            } else if (shape.kind == ShapeKind::RoundedBox || shape.kind == ShapeKind::Wedge) {
                // The explicit contains() is needed because ReadVec3 accepts a missing key, which
                // would silently leave a unit cube.
                if (!sj.contains("size") || !ReadVec3(sj, "size", shape.size)) {
                    return fail(sat + ".size", "expected [x, y, z]");
                }
            }
            // These keys are read for any kind of shape, whether or not Build uses them for it.
            // Absent ones keep their defaults. Refusing negative numbers also keeps a file from
            // writing the "not given" value of radiusTop.
            for (auto [key, target] :
                 {std::pair{"radius", &shape.radius}, std::pair{"radiusTop", &shape.radiusTop},
                  std::pair{"height", &shape.height}, std::pair{"length", &shape.length},
                  std::pair{"tube", &shape.tube}, std::pair{"topFraction", &shape.topFraction}}) {
                if (sj.contains(key)) {
                    if (!sj.at(key).is_number() || sj.at(key).get<float>() < 0.0f) {
                        return fail(sat + "." + key, "expected a number of at least 0");
                    }
                    *target = sj.at(key).get<float>();
                }
            }
            // The default radius is 0, so this makes the key mandatory for round shapes, while a
            // box may leave it out.
            if ((shape.kind == ShapeKind::Cylinder || shape.kind == ShapeKind::Capsule ||
                 shape.kind == ShapeKind::Sphere || shape.kind == ShapeKind::Torus) &&
                shape.radius <= 0.0f) {
                return fail(sat + ".radius", "a round shape needs a radius above 0");
            }
            // Kinds that read no size still hold the default of 1 on each axis and pass.
            if (glm::any(glm::lessThanEqual(shape.size, glm::vec3(0.0f))) &&
                shape.kind != ShapeKind::Plane) {
                return fail(sat + ".size", "every size must be above 0");
            }
            shape.segments = sj.value("segments", 0);
            shape.slot = sj.value("slot", std::string());
            if (shape.slot.empty()) {
                return fail(sat + ".slot", "every shape names its material slot");
            }
            // "paint" needs no table entry, since its colour comes from the recipe. Other slots
            // must be known to the library or to this model by now.
            if (shape.slot == "paint") {
                part.painted = true;
            } else if (_slots.count(shape.slot) == 0 && model.slots.count(shape.slot) == 0) {
                return fail(sat + ".slot", "unknown material slot '" + shape.slot + "'");
            }
            // The matrices apply to a point from last to first: scale, turn about x, then y, then
            // z, then move. With scale (2, 1, 1), turn (0, 0, 90) and at (0, 5, 0), the point (1,
            // 0, 0) goes to (2, 0, 0), (0, 2, 0) and finally (0, 7, 0).
            glm::mat4 m = glm::translate(glm::mat4(1.0f), at3);
            m = glm::rotate(m, glm::radians(turn.z), glm::vec3(0, 0, 1));
            m = glm::rotate(m, glm::radians(turn.y), glm::vec3(0, 1, 0));
            m = glm::rotate(m, glm::radians(turn.x), glm::vec3(1, 0, 0));
            shape.transform = glm::scale(m, scale);
            part.shapes.push_back(shape);
        }
        model.parts.push_back(std::move(part));
    }
    return true;
}

// With paints red and blue, a first model "car" with a painted part "body" and a plain part
// "wheel" gets the ids 0 car, 1 car_body, 2 car_body_red, 3 car_body_blue and 4 car_wheel.
bool ModelLibrary::LoadModels(const Json& json, const std::string& source, std::string& error) {
    auto list = json.is_object() ? json.find("models") : json.end();
    if (!json.is_object() || list == json.end() || !list->is_array()) {
        error = source + ": models: expected a list of models";
        return false;
    }
    std::vector<std::unique_ptr<Model>> models;
    std::unordered_map<std::string, MeshId> names;
    std::vector<Recipe> recipes;
    // New models and recipes will be appended behind the present ones, so their final positions
    // are known before anything is stored.
    const auto firstModel = static_cast<int>(_models.size());
    const auto firstId = static_cast<MeshId>(_recipes.size());
    auto name = [&](const std::string& mesh, Recipe recipe, const std::string& at) {
        // Joined names can collide even when the parts differ: a painted part "door" with paint
        // "red" and a part "door_red" both make "car_door_red". The test covers earlier files as
        // well as this one.
        if (_names.count(mesh) != 0 || names.count(mesh) != 0) {
            error = source + ": " + at + ": the mesh name '" + mesh + "' is made twice";
            return false;
        }
        names[mesh] = firstId + static_cast<MeshId>(recipes.size());
        recipes.push_back(std::move(recipe));
        return true;
    };
    for (size_t i = 0; i < list->size(); ++i) {
        auto model = std::make_unique<Model>();
        const std::string at = "models[" + std::to_string(i) + "]";
        if (!ReadModel((*list)[i], at, source, *model, error)) {
            return false;
        }
        const int index = firstModel + static_cast<int>(models.size());
        // Part -1 stands for the whole model.
        if (!name(model->name, Recipe{index, -1, model->paint}, at)) {
            return false;
        }
        for (size_t p = 0; p < model->parts.size(); ++p) {
            const Part& part = model->parts[p];
            const std::string base = model->name + "_" + part.name;
            if (!name(base, Recipe{index, static_cast<int>(p), model->paint}, at)) {
                return false;
            }
            if (!part.painted) {
                continue;
            }
            for (const std::string& paint : _paintOrder) {
                if (!name(base + "_" + paint, Recipe{index, static_cast<int>(p), paint}, at)) {
                    return false;
                }
            }
        }
        models.push_back(std::move(model));
    }
    // From here on nothing is refused. Models and recipes must be appended in the order they were
    // gathered, because the ids and model indices handed out above count on it.
    for (auto& model : models) {
        _models.push_back(std::move(model));
    }
    for (auto& [mesh, id] : names) {
        _names[mesh] = id;
    }
    for (Recipe& recipe : recipes) {
        _recipes.push_back(std::move(recipe));
    }
    // These lists run parallel to _recipes. New entries start as null, meaning not built yet.
    // Existing meshes are only moved by pointer, so what Get returned earlier stays valid.
    _built.resize(_recipes.size());
    _proxies.resize(_recipes.size());
    _radius.resize(_recipes.size(), -1.0f);
    return true;
}

MeshId ModelLibrary::Resolve(const std::string& meshName) const {
    auto it = _names.find(meshName);
    if (it != _names.end()) {
        return it->second;
    }
    // Each missing name is logged once, however often it is asked for; an empty name is not logged
    // at all.
    if (!meshName.empty() && std::find(_reportedMissing.begin(), _reportedMissing.end(),
                                       meshName) == _reportedMissing.end()) {
        _reportedMissing.push_back(meshName);
        Log::Warning("No model makes the mesh '" + meshName + "'");
    }
    return kNoMesh;
}

// Expects a valid id; the callers check the range. The proxy has the same parts and placement as
// the full mesh and differs only in detail.
std::unique_ptr<MeshData> ModelLibrary::Build(MeshId id, bool proxy) const {
    const Recipe& recipe = _recipes[static_cast<size_t>(id)];
    const Model& model = *_models[static_cast<size_t>(recipe.model)];
    auto mesh = std::make_unique<MeshData>();
    MeshBuilder builder(*mesh);
    auto colorOf = [&](const std::string& slot) {
        if (slot == "paint") {
            // White stands in when the recipe's paint is empty or unknown.
            auto it = _paints.find(recipe.paint);
            return it != _paints.end() ? it->second : glm::vec4(1.0f);
        }
        if (auto it = model.slots.find(slot); it != model.slots.end()) {
            return it->second;
        }
        auto it = _slots.find(slot);
        // Magenta makes a slot without a colour stand out.
        return it != _slots.end() ? it->second : glm::vec4(1.0f, 0.0f, 1.0f, 1.0f);
    };
    // The shadow stand-in: square edges (a rounded box's bevel lies within a few centimetres of
    // its box, less than the shadow's depth bias, so it does not shade itself) and curves of
    // half the segments, at least `least` (their polygons lie inside the round shapes).
    auto segmentsOf = [&](const Shape& shape, int fallback, int least = 6) {
        const int segments = shape.segments > 0 ? shape.segments : fallback;
        return proxy ? std::max(least, segments / 2) : segments;
    };
    // Spheres and capsules keep a ring at their equator: a multiple of four segments.
    auto roundSegmentsOf = [&](const Shape& shape) {
        const int segments = segmentsOf(shape, 12, 8);
        // 12 segments give max(8, 6) = 8, which stays 8; 20 give 10, which is rounded up to 12.
        // The full mesh takes the count as written.
        return proxy ? (segments + 3) / 4 * 4 : segments;
    };
    for (size_t p = 0; p < model.parts.size(); ++p) {
        // Part -1 lets every part through.
        if (recipe.part >= 0 && static_cast<int>(p) != recipe.part) {
            continue;
        }
        const Part& part = model.parts[p];
        // A single part is built around its pivot; the whole model keeps the authored places.
        const glm::mat4 origin =
            recipe.part >= 0 ? glm::translate(glm::mat4(1.0f), -part.pivot) : glm::mat4(1.0f);
        for (const Shape& shape : part.shapes) {
            // The pivot is subtracted after the shape's own transform, so it ends up at the mesh's
            // origin. Turning the mesh then turns it about the pivot, and moving it by Pivot's
            // result puts it back in its place in the model.
            const glm::mat4 m = origin * shape.transform;
            const PackedColor color = PackColor(colorOf(shape.slot));
            switch (shape.kind) {
                case ShapeKind::RoundedBox:
                    // With radius 0 the segment count has no effect, and the proxy box has just
                    // two triangles per face.
                    builder.RoundedBox(shape.size, proxy ? 0.0f : shape.radius, m, color,
                                       segmentsOf(shape, 12));
                    break;
                case ShapeKind::Wedge:
                    builder.Wedge(shape.size, shape.topFraction, m, color);
                    break;
                case ShapeKind::Cylinder:
                    builder.Cylinder(shape.radius,
                                     shape.radiusTop >= 0.0f ? shape.radiusTop : shape.radius,
                                     shape.height, m, color, segmentsOf(shape, 16));
                    break;
                case ShapeKind::Capsule:
                    builder.Capsule(shape.radius, shape.length, m, color, roundSegmentsOf(shape));
                    break;
                case ShapeKind::Sphere:
                    builder.Sphere(shape.radius, m, color, roundSegmentsOf(shape));
                    break;
                case ShapeKind::Torus: {
                    // The tube gets half the ring's segments, and the proxy halves that again: 24
                    // segments give a tube of 12, or 6 in the proxy.
                    const int tube = shape.segments > 0 ? std::max(4, shape.segments / 2) : 8;
                    builder.Torus(shape.radius, shape.tube, m, color, segmentsOf(shape, 16),
                                  proxy ? std::max(4, tube / 2) : tube);
                    break;
                }
                case ShapeKind::Plane:
                    builder.Plane(shape.size.x, shape.size.z, m, color);
                    break;
            }
        }
    }
    return mesh;
}

// An id outside the recipes gives null. The mesh is built on the first call and stays owned by the
// library, so callers only borrow the pointer. Although const, this fills the caches.
const MeshData* ModelLibrary::Get(MeshId id) const {
    if (id < 0 || static_cast<size_t>(id) >= _recipes.size()) {
        return nullptr;
    }
    std::unique_ptr<MeshData>& built = _built[static_cast<size_t>(id)];
    if (!built) {
        built = Build(id, false);
        float radius = 0.0f;
        // Measured from the mesh's origin, which is the pivot for a single part, so the sphere
        // still encloses the mesh however it is turned about that point.
        for (const Vertex& v : built->vertices) {
            radius = std::max(radius, glm::length(v.position));
        }
        _radius[static_cast<size_t>(id)] = radius;
    }
    return built.get();
}

// Cached apart from the full mesh, so asking for one does not build the other, and no radius is
// stored here.
const MeshData* ModelLibrary::GetShadowProxy(MeshId id) const {
    if (id < 0 || static_cast<size_t>(id) >= _recipes.size()) {
        return nullptr;
    }
    std::unique_ptr<MeshData>& proxy = _proxies[static_cast<size_t>(id)];
    if (!proxy) {
        proxy = Build(id, true);
    }
    return proxy.get();
}

float ModelLibrary::Radius(MeshId id) const {
    // The call also does work: Get builds the mesh if needed and stores its radius, so the value
    // read below has been computed. An unknown id gives 0.
    if (Get(id) == nullptr) {
        return 0.0f;
    }
    return _radius[static_cast<size_t>(id)];
}

// The point is in the model's space. Model names are unique, because each is also a mesh name, so
// at most one model matches.
std::optional<glm::vec3> ModelLibrary::Pivot(const std::string& model,
                                             const std::string& part) const {
    for (const auto& m : _models) {
        if (m->name != model) {
            continue;
        }
        for (const Part& p : m->parts) {
            if (p.name == part) {
                return p.pivot;
            }
        }
    }
    return std::nullopt;
}

std::vector<std::string> ModelLibrary::MeshNames() const {
    std::vector<std::string> out;
    out.reserve(_names.size());
    for (const auto& [name, id] : _names) {
        out.push_back(name);
    }
    // The map has no dependable order; sorting gives the same list for the same names.
    std::sort(out.begin(), out.end());
    return out;
}

// Paints are searched before slots, so a paint wins when both tables have the name. Colours that
// belong to a single model are not found here.
std::optional<glm::vec4> ModelLibrary::Paint(const std::string& name) const {
    if (auto it = _paints.find(name); it != _paints.end()) {
        return it->second;
    }
    if (auto it = _slots.find(name); it != _slots.end()) {
        return it->second;
    }
    return std::nullopt;
}

// Counts full meshes only; shadow proxies are left out.
size_t ModelLibrary::BuiltCount() const {
    return static_cast<size_t>(
        std::count_if(_built.begin(), _built.end(), [](const auto& m) { return m != nullptr; }));
}

}  // namespace carlot::platform

/*
 * Turns a scene into one FrameData per frame and hands it to the backend. LoadArt fills the model,
 * material and look tables; then PrepareFrame gathers meshes and quads from draw sources and the
 * object tree, moves the particles, fits the shadow view and appends the lit, blended and
 * interface geometry with its draw calls. SubmitFrame passes the result on. The build steps share
 * _frame, _items, _quads and _viewZ, so their order matters, and the call list is written in
 * drawing order. Scenery is kept apart in vertex and index arrays that change only when it is set
 * or cleared, marked by a revision number.
 */
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/render_components.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/font_library.h"
#include "platform/ui/ui_system.h"

namespace carlot::platform {

namespace {

/* The shine sweep runs over this many metres of a mesh's diagonal either side of its centre. */
constexpr float kShineReach = 1.6f;

// Scaling by 127 keeps the range symmetric, so -1 and 1 become -127 and 127; 0.5 becomes 64.
int8_t PackNormal(float v) {
    return static_cast<int8_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 127.0f));
}

// Values outside 0..1 are clamped first, so the cast cannot wrap; 0.5 becomes 128.
uint8_t PackUnit(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

/* The object's local transform as drawn `alpha` of a step after the last fixed step. */
glm::mat4 LocalMatrix(const GameObject& object, float alpha) {
    glm::vec3 position;
    glm::quat rotation;
    // Only position and rotation are taken at alpha; the scale is the object's current one.
    object.DrawnLocalPose(alpha, position, rotation);
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(glm::mat4(1.0f), object.GetLocalScale());
}

// A white tint returns the vertex colour untouched, which also skips an unpack and repack for each
// corner.
PackedColor Modulate(PackedColor vertex, const glm::vec4& tint) {
    if (tint == glm::vec4(1.0f)) {
        return vertex;
    }
    return PackColor(UnpackColor(vertex) * tint);
}

// A missing key counts as success and leaves `out` alone, so the caller's default stands. A value
// that is no string, or that does not parse, fails.
bool ReadLookColor(const Json& json, const char* key, glm::vec4& out) {
    if (!json.contains(key)) {
        return true;
    }
    return json.at(key).is_string() && ParseHexColor(json.at(key).get<std::string>(), out);
}

// The number travels in the blend vertices. BuildBlended tests for 4 to stretch sparks, so the two
// must agree. "glow" has no case of its own and shares 0 with unknown names.
float ShapeOf(const std::string& name) {
    if (name == "circle") {
        return 1.0f;
    }
    if (name == "ring") {
        return 2.0f;
    }
    if (name == "square") {
        return 3.0f;
    }
    if (name == "spark") {
        return 4.0f;
    }
    return 0.0f;
}

}  // namespace

Renderer::Renderer(std::unique_ptr<IRenderBackend> backend) : _backend(std::move(backend)) {}
Renderer::~Renderer() = default;

// Sections are read in dependency order: palette and materials first, then models, then the looks
// that refer to both by name. Each takes effect as it is read, so what came before an error stays
// loaded. A section missing from the index is skipped.
bool Renderer::LoadArt(const Resources& resources, std::string& error, const std::string& index) {
    std::optional<Json> art = resources.LoadJson(index, &error);
    if (!art) {
        if (error.empty()) {
            error = index + ": no such data resource";
        }
        return false;
    }
    auto load = [&](const std::string& name) -> std::optional<Json> {
        std::optional<Json> json = resources.LoadJson(name, &error);
        // A message already given by the loader is kept; this one covers a resource that is absent
        // without any message.
        if (!json && error.empty()) {
            error = index + ": names '" + name + "', which does not exist";
        }
        return json;
    };
    if (art->contains("palette")) {
        auto palette = load(art->value("palette", std::string()));
        if (!palette ||
            !_models.LoadPalette(*palette, art->value("palette", std::string()), error)) {
            return false;
        }
    }
    if (art->contains("materials")) {
        const std::string name = art->value("materials", std::string());
        auto materials = load(name);
        if (!materials || !_materials.Load(*materials, name, error)) {
            return false;
        }
    }
    for (const auto& file : art->value("models", Json::array())) {
        // An entry that is no string becomes an empty name and goes through the same lookup as the
        // others.
        const std::string name = file.is_string() ? file.get<std::string>() : std::string();
        auto models = load(name);
        if (!models || !_models.LoadModels(*models, name, error)) {
            return false;
        }
    }
    if (art->contains("looks")) {
        const std::string name = art->value("looks", std::string());
        auto looks = load(name);
        if (!looks) {
            return false;
        }
        const Json list = looks->value("looks", Json::array());
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            const std::string at = name + ": looks[" + std::to_string(i) + "]";
            TagLook look;
            look.mesh = entry.value("mesh", std::string());
            look.material = entry.value("material", std::string());
            look.castShadows = entry.value("castShadows", true);
            if (!entry.contains("tag") || !entry.at("tag").is_string()) {
                error = at + ".tag: expected the tag of the objects wearing it";
                return false;
            }
            // Names are checked before SetTagLook resolves them, so the error can point at the
            // entry in the data.
            if (!_models.Has(look.mesh)) {
                error = at + ".mesh: no model makes the mesh '" + look.mesh + "'";
                return false;
            }
            if (!look.material.empty() && !_materials.Has(look.material)) {
                error = at + ".material: unknown material '" + look.material + "'";
                return false;
            }
            // Both vectors go through the same check; an absent key keeps the default of TagLook.
            for (auto [key, target] :
                 {std::pair{"offset", &look.offset}, std::pair{"scale", &look.scale}}) {
                if (entry.contains(key)) {
                    const Json& v = entry.at(key);
                    if (!v.is_array() || v.size() != 3) {
                        error = at + "." + key + ": expected [x, y, z]";
                        return false;
                    }
                    *target = glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
                }
            }
            SetTagLook(entry.at("tag").get<std::string>(), look);
        }
    }
    if (art->contains("particles")) {
        const std::string name = art->value("particles", std::string());
        auto particles = load(name);
        if (!particles) {
            return false;
        }
        const Json list = particles->value("particles", Json::array());
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& e = list[i];
            const std::string at = name + ": particles[" + std::to_string(i) + "]";
            ParticleLook look;
            if (!e.contains("tag") || !e.at("tag").is_string()) {
                error = at + ".tag: expected the tag of the emitters using it";
                return false;
            }
            if (!ReadLookColor(e, "color", look.color) ||
                !ReadLookColor(e, "endColor", look.endColor)) {
                error = at + ": colours are \"#rrggbbaa\"";
                return false;
            }
            // Each fallback is the field's own default, so an entry needs to list only what
            // differs.
            look.size = e.value("size", look.size);
            look.endSize = e.value("endSize", look.endSize);
            // The floor keeps the lifetime above zero, because BuildBlended divides a particle's
            // age by it.
            look.lifetime = std::max(0.05f, e.value("lifetime", look.lifetime));
            look.speed = e.value("speed", look.speed);
            look.spread = e.value("spread", look.spread);
            look.gravity = e.value("gravity", look.gravity);
            look.burst = e.value("burst", look.burst);
            look.rateScale = e.value("rateScale", look.rateScale);
            look.radius = e.value("radius", look.radius);
            look.shape = ShapeOf(e.value("shape", std::string("glow")));
            look.additive = e.value("blend", std::string("alpha")) == "additive";
            if (e.contains("direction")) {
                const Json& d = e.at("direction");
                look.direction =
                    glm::vec3(d.at(0).get<float>(), d.at(1).get<float>(), d.at(2).get<float>());
            }
            SetParticleLook(e.at("tag").get<std::string>(), look);
        }
    }
    return true;
}

// Mesh and material are looked up once here, not per frame, so both must be loaded beforehand. An
// empty material name stores null, which AppendLit draws untinted. The move comes last because the
// lines before it still read the look.
void Renderer::SetTagLook(const std::string& tag, TagLook look) {
    _tagMeshes[tag] = _models.Resolve(look.mesh);
    _tagMaterials[tag] = look.material.empty() ? nullptr : _materials.Get(look.material);
    _tagLooks[tag] = std::move(look);
}

const TagLook* Renderer::FindTagLook(const std::string& tag) const {
    auto it = _tagLooks.find(tag);
    return it == _tagLooks.end() ? nullptr : &it->second;
}

// Living particles hold a pointer to the stored look, so replacing the look of a tag also changes
// those already in flight.
void Renderer::SetParticleLook(const std::string& tag, ParticleLook look) {
    _particleLooks[tag] = look;
}

const ParticleLook* Renderer::FindParticleLook(const std::string& tag) const {
    auto it = _particleLooks.find(tag);
    return it == _particleLooks.end() ? nullptr : &it->second;
}

namespace {
constexpr float kBand = 6.0f;
// With 6 metres each, 64 bands span 384 metres from the origin; geometry beyond either end falls
// into the nearest end band.
constexpr int kBands = 64;
}  // namespace

// Appends a mesh to the shared scenery arrays with its triangles regrouped by z, so that the part
// in view is one unbroken index range. _bandOrigin must be set before, as it decides where band 0
// begins.
void Renderer::AddBands(const MeshData& mesh, SceneryBands& out) {
    // Ground and casters share one vertex array, so the mesh's indices are shifted by the number
    // of vertices already there.
    const auto base = static_cast<uint32_t>(_sceneryVertices.size());
    for (const Vertex& v : mesh.vertices) {
        LitVertex lit;
        lit.position = v.position;
        lit.normal[0] = PackNormal(v.normal.x);
        lit.normal[1] = PackNormal(v.normal.y);
        lit.normal[2] = PackNormal(v.normal.z);
        lit.color = v.color;
        _sceneryVertices.push_back(lit);
    }
    // Each triangle goes to the band of its centre; bands are kBand metres of z.
    std::vector<std::vector<uint32_t>> bands(kBands);
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const float z = (mesh.vertices[mesh.indices[i]].position.z +
                         mesh.vertices[mesh.indices[i + 1]].position.z +
                         mesh.vertices[mesh.indices[i + 2]].position.z) /
                        3.0f;
        // With the origin at -10, a centre at z 9.5 gives 19.5 / 6 = 3.25 and lands in band 3.
        const int band =
            std::clamp(static_cast<int>(std::floor((z - _bandOrigin) / kBand)), 0, kBands - 1);
        for (int k = 0; k < 3; ++k) {
            bands[static_cast<size_t>(band)].push_back(base +
                                                       mesh.indices[i + static_cast<size_t>(k)]);
        }
    }
    out.first = static_cast<uint32_t>(_sceneryIndices.size());
    out.bandStarts.clear();
    for (const auto& band : bands) {
        out.bandStarts.push_back(static_cast<uint32_t>(_sceneryIndices.size()));
        // Last laid first: the top layers then hide what lies under them before it is shaded.
        for (size_t t = band.size(); t >= 3; t -= 3) {
            // The three indices of a triangle keep their order, so its winding survives the
            // reversal of the list.
            _sceneryIndices.insert(_sceneryIndices.end(),
                                   band.begin() + static_cast<std::ptrdiff_t>(t - 3),
                                   band.begin() + static_cast<std::ptrdiff_t>(t));
        }
    }
    // One extra start closes the last band: 64 bands have 65 starts, and BandRange can read the
    // entry after any band.
    out.bandStarts.push_back(static_cast<uint32_t>(_sceneryIndices.size()));
}

// Returns the first index and the index count of the bands touching zMin..zMax. With the origin at
// -10, the range 0..20 covers bands 1 to 5, so it runs from start 1 to start 6. A range wholly
// outside the scenery still yields an end band, since both ends are clamped.
std::pair<uint32_t, uint32_t> Renderer::BandRange(const SceneryBands& part, float zMin, float zMax,
                                                  float origin) {
    // Scenery that was not set, or was cleared, has no starts and gives an empty range.
    if (part.bandStarts.size() < 2) {
        return {0, 0};
    }
    const int last = static_cast<int>(part.bandStarts.size()) - 2;
    const int a = std::clamp(static_cast<int>(std::floor((zMin - origin) / kBand)), 0, last);
    const int b = std::clamp(static_cast<int>(std::floor((zMax - origin) / kBand)), 0, last);
    const uint32_t first = part.bandStarts[static_cast<size_t>(a)];
    return {first, part.bandStarts[static_cast<size_t>(b) + 1] - first};
}

void Renderer::SetScenery(const MeshData& ground, const MeshData& casters) {
    _sceneryVertices.clear();
    _sceneryIndices.clear();
    glm::vec3 lo(0.0f);
    glm::vec3 hi(0.0f);
    ground.Bounds(lo, hi);
    // Both meshes are banded from the ground's lowest z, which lets BuildLit use one origin for
    // either range.
    _bandOrigin = lo.z;
    AddBands(ground, _groundBands);
    AddBands(casters, _casterBands);
    // A backend compares this number with the one it last uploaded, so every change to the arrays
    // has to raise it.
    ++_sceneryRevision;
}

void Renderer::ClearScenery() {
    _sceneryVertices.clear();
    _sceneryIndices.clear();
    _groundBands = SceneryBands{};
    _casterBands = SceneryBands{};
    ++_sceneryRevision;
}

// The source is not owned. Its life token lets PrepareFrame drop it before calling Draw on
// something that is gone.
void Renderer::AddDrawSource(IDrawSource* source, LifeToken owner) {
    _sources.push_back(Source{source, std::move(owner)});
}

// Meant to be called from a source's Draw, because PrepareFrame empties the list just before the
// sources run. The material is kept as a plain pointer and must live until the frame is built.
void Renderer::DrawMesh(MeshId mesh, const glm::mat4& world, const Material* material,
                        bool castShadows) {
    if (mesh != kNoMesh) {
        _items.push_back(Item{mesh, world, material, castShadows});
    }
}

void Renderer::DrawQuad(const glm::mat4& world, glm::vec2 size, const glm::vec4& color, float shape,
                        bool additive, bool billboard) {
    _quads.push_back(Quad{world, size, color, shape, additive, billboard});
}

// Walks the tree depth first, turning components into items, quads, particles and the frame's
// camera and light. An inactive or destroyed object ends the walk for everything below it.
void Renderer::Collect(GameObject& object, const glm::mat4& parent, Scene& scene) {
    if (!object.IsActiveSelf() || object.IsDestroyed()) {
        return;
    }
    glm::mat4 world = parent * LocalMatrix(object, _stepAlpha);
    for (const auto& owned : object.Components()) {
        const Component& component = *owned;
        // Poses are applied in a pass of their own, so the components handled next and the
        // children see the finished matrix wherever the pose stands in the list.
        if (typeid(component) == typeid(DrawPose) && component.IsEnabled()) {
            world = world * static_cast<const DrawPose*>(owned.get())->Matrix();
        }
    }
    for (const auto& owned : object.Components()) {
        Component* component = owned.get();
        if (!component->IsEnabled() || component->IsDestroyed()) {
            continue;
        }
        // Comparing exact types is cheaper than a dynamic_cast per component, and makes the
        // static_casts below valid. A class derived from one of these types would not match.
        const std::type_info& type = typeid(*component);
        if (type == typeid(MeshRenderer)) {
            auto* renderer = static_cast<MeshRenderer*>(component);
            const Material* material = renderer->DrawnMaterial().get();
            for (MeshId mesh : renderer->ResolvedMeshes(_models)) {
                if (mesh != kNoMesh) {
                    _items.push_back(Item{mesh, world, material, renderer->castShadows});
                }
            }
        } else if (type == typeid(ParticleEmitter)) {
            if (const ParticleLook* look = FindParticleLook(object.GetTag())) {
                Emit(*static_cast<ParticleEmitter*>(component), *look, world, _frameDelta);
            }
        } else if (type == typeid(SpriteRenderer)) {
            auto* sprite = static_cast<SpriteRenderer*>(component);
            _quads.push_back(Quad{world, sprite->size, sprite->color, ShapeOf(sprite->sprite),
                                  sprite->additive, sprite->billboard});
        } else if (type == typeid(Camera)) {
            // The first enabled camera met in the walk is used; later ones are ignored.
            if (_camera == nullptr) {
                _camera = static_cast<Camera*>(component);
            }
        } else if (type == typeid(DirectionalLight)) {
            auto* light = static_cast<DirectionalLight*>(component);
            // A w of 0 drops the translation, leaving the object's forward axis. When several
            // lights are enabled the last one visited wins, and with none the previous values
            // stay.
            _lightDirection = glm::normalize(glm::vec3(world * glm::vec4(0, 0, 1, 0)));
            _lightColor = light->color * light->intensity;
            _sky = light->skyColor;
            _ground = light->groundColor;
            _shadowStrength = light->shadowStrength;
        }
    }
    if (!object.GetTag().empty()) {
        auto look = _tagLooks.find(object.GetTag());
        if (look != _tagLooks.end()) {
            // The look's offset and scale apply in the object's own space, so they turn and grow
            // with it.
            const glm::mat4 placed =
                glm::scale(glm::translate(world, look->second.offset), look->second.scale);
            _items.push_back(Item{_tagMeshes[object.GetTag()], placed,
                                  _tagMaterials[object.GetTag()].get(), look->second.castShadows});
        }
    }
    (void)scene;
    for (GameObject* child : object.GetChildren()) {
        Collect(*child, world, scene);
    }
}

// Spawns the particles an emitter owes for this frame, from bursts since the last visit and from
// its rate over time.
void Renderer::Emit(const ParticleEmitter& emitter, const ParticleLook& look,
                    const glm::mat4& world, float deltaTime) {
    EmitterState& state = _emitters[&emitter];
    // States are keyed by address, which a new emitter may reuse; the expired token tells the two
    // apart. Starting from the current burst count keeps earlier bursts from being replayed.
    if (state.life.expired() || !state.seen) {
        // A new emitter (or a new one at the address of a removed one): only bursts from now on.
        state = EmitterState{emitter.Life(), 0.0f, emitter.BurstCount(), true};
    }
    int count = 0;
    if (emitter.BurstCount() > state.bursts) {
        // BurstCount is a running total, so the difference is the number of new bursts: going from
        // 3 to 5 with 10 particles a burst adds 20.
        count += look.burst * static_cast<int>(emitter.BurstCount() - state.bursts);
        state.bursts = emitter.BurstCount();
    }
    if (emitter.IsPlaying()) {
        state.pending += emitter.GetRateOverTime() * look.rateScale * deltaTime;
        const int whole = static_cast<int>(state.pending);
        // The fraction carries over, so slow rates still emit: 10 a second at 0.016 s adds 0.16 a
        // frame, and the seventh frame reaches 1.12, spawns one and keeps 0.12.
        state.pending -= static_cast<float>(whole);
        count += whole;
    }
    const glm::vec3 origin(world[3]);
    // The tiny upward nudge keeps normalize from dividing by zero when the look's direction or the
    // object's scale is zero.
    const glm::vec3 direction = glm::normalize(glm::vec3(world * glm::vec4(look.direction, 0.0f)) +
                                               glm::vec3(0.0f, 1e-6f, 0.0f));
    // The cap is shared by all emitters. Particles over it are dropped, not postponed, as the
    // pending count and burst total are already settled.
    for (int i = 0; i < count && _particles.size() < 6000; ++i) {
        Particle p;
        const glm::vec3 jitter(_cosmetic.Range(-1.0f, 1.0f), _cosmetic.Range(-1.0f, 1.0f),
                               _cosmetic.Range(-1.0f, 1.0f));
        p.position = origin + jitter * look.radius;
        const glm::vec3 scatter(_cosmetic.Range(-1.0f, 1.0f), _cosmetic.Range(-1.0f, 1.0f),
                                _cosmetic.Range(-1.0f, 1.0f));
        p.velocity = glm::normalize(direction + scatter * look.spread + glm::vec3(0, 1e-6f, 0)) *
                     look.speed * _cosmetic.Range(0.7f, 1.0f);
        // Starting up to a tenth of the way into the lifetime keeps the particles of one burst
        // from expiring together.
        p.age = _cosmetic.Range(0.0f, 0.1f) * look.lifetime;
        // The particle outlives its emitter but not its look, which therefore must stay in the
        // table.
        p.look = &look;
        p.color = emitter.startColor;
        _particles.push_back(p);
    }
}

void Renderer::StepParticles(float deltaTime) {
    for (Particle& p : _particles) {
        p.age += deltaTime;
        // Velocity changes before position, so a step already moves with the new speed: falling
        // from rest at gravity 10 for 0.1 s moves a particle down 0.1.
        p.velocity.y -= p.look->gravity * deltaTime;
        p.position += p.velocity * deltaTime;
    }
    // A particle that reaches its lifetime goes before the frame is built; the others keep their
    // order.
    _particles.erase(std::remove_if(_particles.begin(), _particles.end(),
                                    [](const Particle& p) { return p.age >= p.look->lifetime; }),
                     _particles.end());
}

// Appends one item's triangles in world space, with tint and material look baked into the corners,
// so items with different materials can share a draw call. _towardsCamera must be set for this
// frame first.
void Renderer::AppendLit(const Item& item, std::vector<LitVertex>& vertices,
                         std::vector<uint32_t>& indices) const {
    const MeshData* mesh = _models.Get(item.mesh);
    if (mesh == nullptr) {
        return;
    }
    const Material* material = item.material != nullptr ? item.material : nullptr;
    const glm::vec4 tint = material != nullptr ? material->Color() : glm::vec4(1.0f);
    // The bytes are a dirt flag, the shine position, the corner's place in the shine sweep and the
    // emission. Without a material the shine sits at its far end, 255.
    uint8_t look[4] = {0, 255, 0, 0};
    if (material != nullptr) {
        look[0] = material->DirtyTexture().empty() ? 0 : 255;
        // Maps a slider of -2..2 to a byte: -2 gives 0, 0 gives 128 and 2 gives 255.
        look[1] = PackUnit((material->ShineSlider() + 2.0f) / 4.0f);
        look[3] = PackUnit(material->Emission());
    }
    const glm::mat3 turn(item.world);
    // The inverse transpose keeps normals perpendicular to their surface when the scale differs
    // between axes.
    const glm::mat3 normalTurn = glm::transpose(glm::inverse(turn));
    // Positions are transformed up front because the facing test needs them before any corner is
    // written. The buffer is reused from item to item.
    _placed.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        _placed[i] = glm::vec3(item.world * glm::vec4(mesh->vertices[i].position, 1.0f));
    }
    // Under an orthographic camera a triangle faces it or not wherever it is: those turned
    // clearly away are left out here, and the corners only they use (the GPU would cull them
    // after shading those). Edge-on ones stay for the GPU to decide.
    constexpr uint32_t kUnused = ~0u;
    _corner.assign(mesh->vertices.size(), kUnused);
    // Writes a mesh corner the first time a kept triangle uses it and returns the same output
    // index afterwards, so shared corners stay shared.
    auto corner = [&](uint32_t i) {
        if (_corner[i] != kUnused) {
            return _corner[i];
        }
        const Vertex& v = mesh->vertices[i];
        LitVertex out;
        out.position = _placed[i];
        const glm::vec3 n = glm::normalize(normalTurn * v.normal);
        out.normal[0] = PackNormal(n.x);
        out.normal[1] = PackNormal(n.y);
        out.normal[2] = PackNormal(n.z);
        out.color = Modulate(v.color, tint);
        out.look[0] = look[0];
        out.look[1] = look[1];
        // Where the corner sits along the diagonal sweep of the shine, 0..1.
        out.look[2] = PackUnit((v.position.z + v.position.y * 0.6f + v.position.x * 0.3f) /
                                   (2.0f * kShineReach) +
                               0.5f);
        out.look[3] = look[3];
        _corner[i] = static_cast<uint32_t>(vertices.size());
        vertices.push_back(out);
        return _corner[i];
    };
    for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) {
        const uint32_t a = mesh->indices[t];
        const uint32_t b = mesh->indices[t + 1];
        const uint32_t c = mesh->indices[t + 2];
        if (_towardsCamera) {
            const glm::vec3 face = glm::cross(_placed[b] - _placed[a], _placed[c] - _placed[a]);
            const float facing = glm::dot(face, *_towardsCamera);
            // Squaring avoids a root. The test drops faces whose cosine to the view is below
            // -0.01, a little over half a degree past edge-on; a triangle without area has a
            // facing of 0 and stays.
            if (facing < 0.0f && facing * facing > 1e-4f * glm::dot(face, face)) {
                continue;
            }
        }
        indices.insert(indices.end(), {corner(a), corner(b), corner(c)});
    }
}

// Fills in positions alone and leaves the other vertex fields at their defaults, as these corners
// go to the shadow pass. No facing test applies, since a face turned from the camera can still
// cast a shadow.
void Renderer::AppendShadow(const Item& item, std::vector<LitVertex>& vertices,
                            std::vector<uint32_t>& indices) const {
    const MeshData* mesh = _models.GetShadowProxy(item.mesh);
    if (mesh == nullptr) {
        return;
    }
    const auto base = static_cast<uint32_t>(vertices.size());
    for (const Vertex& v : mesh->vertices) {
        LitVertex out;
        out.position = glm::vec3(item.world * glm::vec4(v.position, 1.0f));
        vertices.push_back(out);
    }
    for (uint32_t i : mesh->indices) {
        indices.push_back(base + i);
    }
}

// Culls the items, appends geometry for those shown and then for the casters, and records the
// shadow and opaque calls. It reads _viewZ, so FitShadow has to run first.
void Renderer::BuildLit(const Camera* camera) {
    // Visible items and shadow casters just outside the view (their shadows fall into it).
    glm::mat4 view(1.0f);
    // Without an orthographic camera the half extent stays huge, so in practice nothing is culled
    // here.
    glm::vec2 half(1e9f);
    if (camera != nullptr && camera->orthographic) {
        view = camera->ViewMatrix();
        half = glm::vec2(camera->orthographicSize * camera->Aspect(), camera->orthographicSize);
    }
    _towardsCamera.reset();
    if (camera != nullptr && camera->orthographic) {
        // Pushes the clip space depth axis back into the world; it points away from the camera,
        // hence the minus sign.
        _towardsCamera = -glm::normalize(
            glm::vec3(glm::inverse(camera->ViewProjection()) * glm::vec4(0, 0, 1, 0)));
    }
    constexpr float kShadowMargin = 4.0f;
    _shown.clear();
    _casters.clear();
    for (const Item& item : _items) {
        const glm::vec3 centre(item.world[3]);
        // The longest axis is used so the sphere still holds a mesh stretched unevenly: radius 1.5
        // at scale (1, 2, 1) becomes 3.
        const float scale =
            std::max({glm::length(glm::vec3(item.world[0])), glm::length(glm::vec3(item.world[1])),
                      glm::length(glm::vec3(item.world[2]))});
        const float radius = _models.Radius(item.mesh) * scale;
        const glm::vec3 eye(view * glm::vec4(centre, 1.0f));
        // Positive parts say how far the sphere lies beyond the view's edge. With a half width of
        // 5, an item at x 7 with radius 1.5 gives 0.5: not shown, but inside the 4 metre shadow
        // margin.
        const glm::vec2 out = glm::abs(glm::vec2(eye)) - half - glm::vec2(radius);
        if (out.x <= 0.0f && out.y <= 0.0f) {
            _shown.push_back(&item);
        }
        if (item.castShadows && _shadows && out.x <= kShadowMargin && out.y <= kShadowMargin) {
            _casters.push_back(&item);
        }
    }
    for (const Item* item : _shown) {
        AppendLit(*item, _frame.litVertices, _frame.litIndices);
    }
    // Drawn and shadow indices share one array, so this count must be taken between the two loops:
    // it ends the opaque range and begins the shadow range.
    const auto litIndices = static_cast<uint32_t>(_frame.litIndices.size());
    // The shadows of moving things come from their stand-ins, after the drawn corners.
    for (const Item* item : _casters) {
        AppendShadow(*item, _frame.litVertices, _frame.litIndices);
    }
    const auto casterIndices = static_cast<uint32_t>(_frame.litIndices.size()) - litIndices;
    // The bands of scenery the camera sees; casters a little further, for their shadows.
    const auto ground = BandRange(_groundBands, _viewZ.x, _viewZ.y, _bandOrigin);
    const auto props =
        BandRange(_casterBands, _viewZ.x - kShadowMargin, _viewZ.y + kShadowMargin, _bandOrigin);

    // Shadow calls come ahead of the opaque ones in the list, because the opaque pass uses the
    // shadows they draw.
    if (_shadows) {
        if (props.second > 0) {
            _frame.calls.push_back(DrawCall{RenderPass::Shadow, Geometry::StaticLit,
                                            BlendMode::Opaque, props.first, props.second});
        }
        if (casterIndices > 0) {
            _frame.calls.push_back(DrawCall{RenderPass::Shadow, Geometry::DynamicLit,
                                            BlendMode::Opaque, litIndices, casterIndices});
        }
    }
    // Near things first: what they cover of the ground is never shaded.
    if (litIndices > 0) {
        _frame.calls.push_back(
            DrawCall{RenderPass::Opaque, Geometry::DynamicLit, BlendMode::Opaque, 0, litIndices});
    }
    if (props.second > 0) {
        _frame.calls.push_back(DrawCall{RenderPass::Opaque, Geometry::StaticLit, BlendMode::Opaque,
                                        props.first, props.second});
    }
    if (ground.second > 0) {
        _frame.calls.push_back(DrawCall{RenderPass::Opaque, Geometry::StaticLit, BlendMode::Opaque,
                                        ground.first, ground.second});
    }
}

// Turns particles and quads into camera-space or object-space rectangles, grouped by blend mode.
// The camera axes must already be in _frame.
void Renderer::BuildBlended(const Camera* camera) {
    const glm::vec3 right = _frame.cameraRight;
    const glm::vec3 up = _frame.cameraUp;
    (void)camera;
    // The axes run from the centre to an edge, so callers pass half sizes. The -1..1 corner goes
    // along with each vertex as its place within the shape.
    auto quad = [&](const glm::vec3& centre, const glm::vec3& axisX, const glm::vec3& axisY,
                    const glm::vec4& color, float shape) {
        const auto base = static_cast<uint32_t>(_frame.blendVertices.size());
        const PackedColor packed = PackColor(color);
        for (glm::vec2 corner :
             {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            _frame.blendVertices.push_back(
                BlendVertex{centre + axisX * corner.x + axisY * corner.y, corner, packed, shape});
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            _frame.blendIndices.push_back(base + i);
        }
    };
    // Alpha-blended pieces go first and additive ones second, which needs at most two draw calls
    // and adds light on top of smoke or dust.
    for (int additive = 0; additive < 2; ++additive) {
        const auto first = static_cast<uint32_t>(_frame.blendIndices.size());
        for (const Particle& p : _particles) {
            if (p.look->additive != (additive == 1)) {
                continue;
            }
            const float t = std::clamp(p.age / p.look->lifetime, 0.0f, 1.0f);
            // Looks give full widths, hence the half: growing from 0.4 to 0.8, a particle halfway
            // through its life has a half size of 0.3.
            const float size = (p.look->size + (p.look->endSize - p.look->size) * t) * 0.5f;
            const glm::vec4 start = p.color ? *p.color : p.look->color;
            // A colour set on the emitter replaces the look's at both ends, and only the fading
            // alpha still comes from the look.
            const glm::vec4 end =
                p.color ? glm::vec4(glm::vec3(*p.color), p.look->endColor.w) : p.look->endColor;
            const glm::vec4 color = start + (end - start) * t;
            if (p.look->shape == 4.0f) {
                // Sparks stretch along their flight.
                const glm::vec3 along = glm::length(p.velocity) > 1e-4f
                                            ? glm::normalize(p.velocity) * size * 2.5f
                                            : up * size;
                quad(p.position, right * size * 0.4f, along, color, p.look->shape);
            } else {
                quad(p.position, right * size, up * size, color, p.look->shape);
            }
        }
        for (const Quad& q : _quads) {
            if (q.additive != (additive == 1)) {
                continue;
            }
            const glm::vec3 centre(q.world[3]);
            if (q.billboard) {
                // The quad ignores the object's rotation, and the length of its x axis scales both
                // width and height.
                const float scale = glm::length(glm::vec3(q.world[0]));
                quad(centre, right * q.size.x * 0.5f * scale, up * q.size.y * 0.5f * scale, q.color,
                     q.shape);
            } else {
                // The world axes carry the object's rotation and scale, so the quad lies in the
                // object's xy plane.
                quad(centre, glm::vec3(q.world[0]) * q.size.x * 0.5f,
                     glm::vec3(q.world[1]) * q.size.y * 0.5f, q.color, q.shape);
            }
        }
        const auto count = static_cast<uint32_t>(_frame.blendIndices.size()) - first;
        if (count > 0) {
            _frame.calls.push_back(DrawCall{RenderPass::Blended, Geometry::Blended,
                                            additive == 1 ? BlendMode::Additive : BlendMode::Alpha,
                                            first, count});
        }
    }
}

// Adds the interface as the last call. The frame keeps pointers to the list and the glyph atlas,
// so both must stay unchanged until SubmitFrame. With the interface off, absent or empty, no call
// is added.
void Renderer::BuildInterface(Scene& scene) {
    ui::UiSystem* ui = scene.GetService<ui::UiSystem>();
    if (ui == nullptr || !_interface) {
        return;
    }
    const ui::DrawList& list = ui->BuildDrawList();
    if (list.quads.empty()) {
        return;
    }
    _frame.interface = &list;
    _frame.glyphAtlas = ui->Fonts() != nullptr ? &ui->Fonts()->Atlas() : nullptr;
    // One call for every canvas: each quad carries its own clip rectangle.
    _frame.calls.push_back(DrawCall{RenderPass::Interface, Geometry::Interface, BlendMode::Alpha, 0,
                                    static_cast<uint32_t>(list.quads.size() * 6)});
}

// Fits the light's orthographic view around the part of the world on screen, and sets the z range
// from which BuildLit picks scenery bands.
void Renderer::FitShadow(const Camera* camera) {
    const glm::vec3 light = glm::normalize(_lightDirection);
    // The ground the camera sees, between the ground and the roof tops.
    std::vector<glm::vec3> points;
    if (camera != nullptr) {
        const glm::vec2 pixels = camera->PixelSize();
        for (glm::vec2 corner :
             {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
            glm::vec3 origin;
            glm::vec3 direction;
            camera->ScreenPointToRay(corner * pixels, origin, direction);
            for (float height : {0.0f, 4.0f}) {
                // A ray almost parallel to the ground meets neither height at a usable distance.
                if (std::abs(direction.y) < 1e-4f) {
                    continue;
                }
                // From an origin at height 20 with direction.y -0.8, the ray reaches the ground at
                // t 25 and height 4 at t 20. Negative results become 0, which keeps the point on
                // the near plane instead of behind it.
                const float t = (height - origin.y) / direction.y;
                points.push_back(origin + direction * std::max(t, 0.0f));
            }
        }
    }
    if (points.empty()) {
        // With no camera, or no ray that meets the ground, a fixed box in front of the world
        // origin takes over.
        points = {glm::vec3(-20, 0, -20), glm::vec3(20, 4, 40)};
    }
    // Starting from reversed extremes lets the first point set both ends; the extra metre on each
    // side widens the range a little.
    _viewZ = glm::vec2(1e9f, -1e9f);
    for (const glm::vec3& p : points) {
        _viewZ.x = std::min(_viewZ.x, p.z - 1.0f);
        _viewZ.y = std::max(_viewZ.y, p.z + 1.0f);
    }
    if (camera == nullptr) {
        // With no camera the whole scenery is drawn. BandRange clamps these ends to its first and
        // last band.
        _viewZ = glm::vec2(-1e9f, 1e9f);
    }
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : points) {
        centre += p;
    }
    centre /= static_cast<float>(points.size());
    // lookAt needs an up vector that is not parallel to the view direction, so a light shining
    // nearly straight down uses z.
    const glm::vec3 up = std::abs(light.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // The eye sits 60 metres back along the light. With the planes at 1 and 140, the view holds
    // what lies up to 59 metres before the centre and 80 beyond it.
    const glm::mat4 view = glm::lookAt(centre - light * 60.0f, centre, up);
    glm::vec3 lo(1e9f);
    glm::vec3 hi(-1e9f);
    for (const glm::vec3& p : points) {
        const glm::vec3 q(view * glm::vec4(p, 1.0f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    const float margin = 2.0f;
    // Whole texels, so the shadows do not crawl while the camera scrolls.
    const float texel = std::max(hi.x - lo.x, hi.y - lo.y) / 2048.0f;
    // A spread of 40 metres gives texels of about 0.0195; a zero spread leaves the value unsnapped
    // and avoids a division by zero.
    auto snap = [&](float v) { return texel > 0.0f ? std::floor(v / texel) * texel : v; };
    const glm::mat4 projection = glm::ortho(snap(lo.x - margin), snap(hi.x + margin),
                                            snap(lo.y - margin), snap(hi.y + margin), 1.0f, 140.0f);
    _frame.shadowViewProjection = projection * view;
}

void Renderer::RenderFrame(Scene& scene, float deltaTime) {
    PrepareFrame(scene, deltaTime);
    SubmitFrame();
}

// Builds the frame without drawing it; SubmitFrame must follow while the scene and its interface
// are still as they were, because the frame points into both.
void Renderer::PrepareFrame(Scene& scene, float deltaTime) {
    // A negative step would make particles younger, so it counts as no time.
    _frameDelta = std::max(0.0f, deltaTime);
    _stepAlpha = scene.FixedStepAlpha();
    _camera = nullptr;
    _frame.Clear();
    _items.clear();
    _quads.clear();
    std::erase_if(_sources, [](const Source& s) { return s.owner.expired(); });
    for (const Source& source : _sources) {
        source.source->Draw(*this, _frameDelta);
    }
    for (GameObject* object : scene.Objects()) {
        // Starting at the roots alone keeps children from being collected twice, as Collect
        // descends to them itself.
        if (object->GetParent() == nullptr) {
            Collect(*object, glm::mat4(1.0f), scene);
        }
    }
    // Emitters that are gone leave their particles to fade.
    for (auto it = _emitters.begin(); it != _emitters.end();) {
        // Dropping the state of a removed emitter leaves its particles alone, since they refer to
        // the look and not to the emitter.
        it = it->second.life.expired() ? _emitters.erase(it) : std::next(it);
    }
    // Runs after Collect, so particles spawned in this frame also take this step.
    StepParticles(_frameDelta);

    const Camera* camera = _camera;
    _lastCamera = camera;
    // Without a camera these fields keep the values of an earlier frame, because Clear does not
    // reset them.
    if (camera != nullptr) {
        const glm::vec2 pixels = camera->PixelSize();
        _frame.viewport = glm::ivec2(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
        _frame.clearColor = camera->backgroundColor;
        _frame.viewProjection = camera->ViewProjection();
        const glm::quat rotation = camera->GetGameObject().GetRotation();
        _frame.cameraRight = rotation * glm::vec3(1, 0, 0);
        _frame.cameraUp = rotation * glm::vec3(0, 1, 0);
    }
    _frame.lightDirection = glm::normalize(_lightDirection);
    _frame.lightColor = _lightColor;
    _frame.skyColor = _sky;
    _frame.groundColor = _ground;
    _frame.shadowStrength = _shadowStrength;
    _frame.shadows = _shadows;
    _frame.staticVertices = &_sceneryVertices;
    _frame.staticIndices = &_sceneryIndices;
    _frame.staticRevision = _sceneryRevision;
    // FitShadow sets the z range BuildLit reads, and the last three calls append in drawing order,
    // so the interface ends up on top.
    FitShadow(camera);
    BuildLit(camera);
    BuildBlended(camera);
    BuildInterface(scene);
}

void Renderer::SubmitFrame() {
    _backend->Render(_frame);
    // Items hold plain material pointers, so the list is emptied as soon as the frame has been
    // drawn.
    _items.clear();
    _quads.clear();
}

}  // namespace carlot::platform

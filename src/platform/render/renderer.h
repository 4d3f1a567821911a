#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/object.h"
#include "platform/random.h"
#include "platform/render/frame.h"
#include "platform/render/material.h"
#include "platform/render/model_library.h"
#include "platform/render/render_backend.h"

namespace carlot::platform {

class Scene;
class GameObject;
class Resources;
class Camera;
class ParticleEmitter;

/* How a tagged object looks: the mesh drawn at it and its material. Objects whose tag names a
   look are drawn with it (the templates tag the lot's actors with the look they wear). */
struct TagLook {
    std::string mesh;
    std::string material;
    glm::vec3 offset{0.0f};
    glm::vec3 scale{1.0f};
    bool castShadows = true;
};

/* How the particles of an emitter look and move, by the emitter object's tag. */
struct ParticleLook {
    glm::vec4 color{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float size = 0.3f;
    float endSize = 0.6f;
    float lifetime = 1.0f;
    float speed = 1.0f;
    /* Direction in the emitter's frame, and how widely particles scatter around it (0..1). */
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 0.3f;
    /* Downward pull in metres per second squared (negative rises). */
    float gravity = 0.0f;
    /* Particles per Play call (one-shot effects). */
    int burst = 0;
    /* Multiplies the emitter's rate over time. */
    float rateScale = 1.0f;
    /* Particles start this far around the emitter. */
    float radius = 0.05f;
    float shape = 0.0f;  // 0 glow, 1 circle, 2 ring, 3 square, 4 spark
    bool additive = false;
};

/* Something that adds draws to each frame the renderer draws (a presenter of the lot). */
class IDrawSource {
public:
    virtual ~IDrawSource() = default;
    /* Called once per drawn frame, before the frame is batched; `deltaTime` is the frame's. */
    virtual void Draw(class Renderer& renderer, float deltaTime) = 0;
};

/* The forward renderer of a scene: each frame it walks the live objects, collects what they
   show (mesh renderers, tagged looks, sprites, particles) and what presenters add, culls it to
   the main camera, batches it into a handful of draw calls (one shadow map, the scenery, the
   moving meshes, the blended quads) and hands the frame to its backend. Drawing only reads the
   scene; its particles draw their own cosmetic random numbers. */
class Renderer {
public:
    explicit Renderer(std::unique_ptr<IRenderBackend> backend);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /* Reads the art index "models/art.json" (palette, materials, model files, tag looks and
       particle looks); false with `error` naming file and element. */
    bool LoadArt(const Resources& resources, std::string& error,
                 const std::string& index = "models/art.json");

    ModelLibrary& Models() { return _models; }
    const ModelLibrary& Models() const { return _models; }
    MaterialLibrary& Materials() { return _materials; }
    void SetTagLook(const std::string& tag, TagLook look);
    const TagLook* FindTagLook(const std::string& tag) const;
    void SetParticleLook(const std::string& tag, ParticleLook look);
    const ParticleLook* FindParticleLook(const std::string& tag) const;

    /* The scenery: static geometry in world space, drawn every frame until replaced. `ground`
       (flat things: grass, roads, markings) only receives shadows; `casters` (trees, fences,
       buildings) also casts them. Only the stretch of it the camera sees is drawn. */
    void SetScenery(const MeshData& ground, const MeshData& casters = MeshData{});
    void ClearScenery();

    /* Asks `source` for its draws every frame while `owner` lives. */
    void AddDrawSource(IDrawSource* source, LifeToken owner);

    /* Adds a mesh to the frame being drawn (draw sources call this). */
    void DrawMesh(MeshId mesh, const glm::mat4& world, const Material* material = nullptr,
                  bool castShadows = true);
    /* Adds a blended quad to the next frame only: in the xy plane of `world`, or facing the
       camera when `billboard`. */
    void DrawQuad(const glm::mat4& world, glm::vec2 size, const glm::vec4& color, float shape,
                  bool additive, bool billboard);

    /* Draws the scene as its main camera sees it; `deltaTime` moves the particles. The same as
       PrepareFrame then SubmitFrame. */
    void RenderFrame(Scene& scene, float deltaTime);
    /* The two halves of a frame, for a front-end that works on one frame while the GPU draws
       the last: PrepareFrame reads the scene and batches what it shows (on the processor only);
       SubmitFrame hands that to the backend. The scene must not change between the two. */
    void PrepareFrame(Scene& scene, float deltaTime);
    void SubmitFrame();

    /* The frame handed to the backend last. */
    const FrameData& LastFrame() const { return _frame; }
    IRenderBackend& Backend() { return *_backend; }
    /* Draws with `backend` from the next frame on (a front-end that loads the game while it
       opens its window starts with the null backend). */
    void SetBackend(std::unique_ptr<IRenderBackend> backend) { _backend = std::move(backend); }
    const RenderStats& Stats() const { return _backend->Stats(); }
    /* Shadows on or off (off: no shadow pass). */
    void SetShadows(bool on) { _shadows = on; }
    /* The interface pass on or off (on: the scene's interface is drawn last). */
    void SetInterface(bool on) { _interface = on; }
    size_t LiveParticles() const { return _particles.size(); }
    /* The camera of the last frame (null before the first or without one). */
    const Camera* LastCamera() const { return _lastCamera; }

private:
    struct Item {
        MeshId mesh = kNoMesh;
        glm::mat4 world{1.0f};
        const Material* material = nullptr;
        bool castShadows = true;
    };
    struct Quad {
        glm::mat4 world{1.0f};
        glm::vec2 size{1.0f};
        glm::vec4 color{1.0f};
        float shape = 0.0f;
        bool additive = false;
        bool billboard = false;
    };
    struct Particle {
        glm::vec3 position{0.0f};
        glm::vec3 velocity{0.0f};
        float age = 0.0f;
        const ParticleLook* look = nullptr;
        /* The emitter's start colour instead of the look's, when it gives one. */
        std::optional<glm::vec4> color;
    };
    struct EmitterState {
        LifeToken life;
        float pending = 0.0f;
        int64_t bursts = 0;
        bool seen = false;
    };

    void Collect(GameObject& object, const glm::mat4& parent, Scene& scene);
    void Emit(const ParticleEmitter& emitter, const ParticleLook& look, const glm::mat4& world,
              float deltaTime);
    void StepParticles(float deltaTime);
    void BuildLit(const Camera* camera);
    void BuildBlended(const Camera* camera);
    void BuildInterface(Scene& scene);
    void FitShadow(const Camera* camera);
    void AppendLit(const Item& item, std::vector<LitVertex>& vertices,
                   std::vector<uint32_t>& indices) const;
    /* Appends the item's shadow stand-in (positions only). */
    void AppendShadow(const Item& item, std::vector<LitVertex>& vertices,
                      std::vector<uint32_t>& indices) const;

    std::unique_ptr<IRenderBackend> _backend;
    ModelLibrary _models;
    MaterialLibrary _materials;
    std::unordered_map<std::string, TagLook> _tagLooks;
    std::unordered_map<std::string, MeshId> _tagMeshes;
    std::unordered_map<std::string, MaterialPtr> _tagMaterials;
    std::unordered_map<std::string, ParticleLook> _particleLooks;

    /* The scenery's triangles sorted into bands along z, so the bands in view are one range. */
    struct SceneryBands {
        uint32_t first = 0;                // where the part's indices start
        std::vector<uint32_t> bandStarts;  // index offset of each band (and the end)
    };
    void AddBands(const MeshData& mesh, SceneryBands& out);
    /* The index range of the bands between two z values. */
    static std::pair<uint32_t, uint32_t> BandRange(const SceneryBands& part, float zMin, float zMax,
                                                   float origin);
    std::vector<LitVertex> _sceneryVertices;
    std::vector<uint32_t> _sceneryIndices;
    SceneryBands _groundBands;
    SceneryBands _casterBands;
    float _bandOrigin = 0.0f;
    glm::vec2 _viewZ{-1e9f, 1e9f};
    uint64_t _sceneryRevision = 0;

    struct Source {
        IDrawSource* source;
        LifeToken owner;
    };
    std::vector<Source> _sources;
    std::vector<Item> _items;
    /* This frame's items in view and those whose shadows may fall into it. */
    std::vector<const Item*> _shown;
    std::vector<const Item*> _casters;
    /* Towards the camera when it is orthographic (the same for every point). */
    std::optional<glm::vec3> _towardsCamera;
    /* An item's corners placed in the world, and where each went in the frame (scratch). */
    mutable std::vector<glm::vec3> _placed;
    mutable std::vector<uint32_t> _corner;
    std::vector<Quad> _quads;
    std::unordered_map<const void*, EmitterState> _emitters;
    std::vector<Particle> _particles;
    Random _cosmetic{0x5eedu};
    float _frameDelta = 0.0f;
    /* How far the scene is into its next fixed step: objects that fixed steps move are drawn
       that far between their last two step poses. */
    float _stepAlpha = 0.0f;
    const Camera* _camera = nullptr;
    const Camera* _lastCamera = nullptr;
    glm::vec3 _lightDirection{-0.4f, -0.85f, 0.35f};
    glm::vec3 _lightColor{1.0f, 0.97f, 0.9f};
    glm::vec3 _sky{0.62f, 0.70f, 0.80f};
    glm::vec3 _ground{0.42f, 0.40f, 0.36f};
    float _shadowStrength = 0.55f;
    bool _shadows = true;
    bool _interface = true;
    FrameData _frame;
};

}  // namespace carlot::platform

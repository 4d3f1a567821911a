#pragma once

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/material.h"
#include "platform/render/model_library.h"
#include "platform/scene.h"

namespace carlot::platform {

/* Whatever tells a mesh renderer which meshes its object shows, one per mesh slot (a mesh filter,
   or a game component that keeps its own slots). Found on the renderer's object. */
class IMeshSource {
public:
    virtual ~IMeshSource() = default;
    virtual const std::vector<std::string>& MeshNames() const = 0;
};

/* The meshes an object shows, by name; one slot unless given more. */
class MeshFilter final : public Component, public IMeshSource {
public:
    MeshFilter() : _meshes(1) {}
    explicit MeshFilter(std::string mesh) : _meshes{std::move(mesh)} {}

    const std::string& GetMesh() const { return _meshes.front(); }
    void SetMesh(std::string mesh) { _meshes.front() = std::move(mesh); }
    const std::vector<std::string>& MeshNames() const override { return _meshes; }

private:
    std::vector<std::string> _meshes;
};

/* Draws the meshes of its object's mesh source with a material. The shared material is the
   library's; `GetMaterial` gives the renderer its own copy (made on first use) so a change
   touches only this renderer. */
class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MaterialPtr material) : _shared(std::move(material)) {}

    /* The material drawn: the own copy when there is one, else the shared one (may be null:
       the renderer then uses its default). */
    const MaterialPtr& DrawnMaterial() const { return _own ? _own : _shared; }
    const MaterialPtr& GetSharedMaterial() const { return _shared; }
    /* Drops the own copy and draws `material` from now on. */
    void SetSharedMaterial(MaterialPtr material);
    /* This renderer's own material, copied from the shared one on first use. */
    Material& GetMaterial();
    bool HasOwnMaterial() const { return _own != nullptr; }

    bool castShadows = true;

    /* The mesh ids of the source's names, resolved when the names change (renderer use). */
    const std::vector<MeshId>& ResolvedMeshes(const ModelLibrary& library) const;

private:
    MaterialPtr _shared;
    MaterialPtr _own;
    mutable const IMeshSource* _source = nullptr;
    mutable LifeToken _sourceLife;
    mutable std::vector<std::string> _resolvedNames;
    mutable std::vector<MeshId> _resolved;
};

/* A flat picture in its object's xy plane (or turned to face the camera), drawn blended:
   "glow" (a soft round light), "circle", "ring" and "square" are made by the renderer. */
class SpriteRenderer final : public Component {
public:
    std::string sprite = "glow";
    glm::vec4 color{1.0f};
    glm::vec2 size{1.0f};
    /* Turned to face the camera instead of lying in its object's plane. */
    bool billboard = false;
    /* Added to what is behind (lights, glows) instead of laid over it. */
    bool additive = true;
};

/* A pose drawn on top of its object's own transform (a body swaying on its wheels): the
   renderer places the object and everything below it at local transform x this pose, while the
   game's transforms stay where the game put them. */
class DrawPose final : public Component {
public:
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};

    glm::mat4 Matrix() const;
};

/* A camera that draws the scene: orthographic (the game's) or perspective, looking along its
   object's forward axis with its up axis up. Screen points are pixels with the origin at the
   bottom left of the screen the scene's interface is laid out on (1080 x 1920 without one). */
class Camera final : public Component {
public:
    bool orthographic = true;
    /* Half the visible height in world units. */
    float orthographicSize = 5.0f;
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 backgroundColor{0.53f, 0.80f, 0.92f, 1.0f};

    /* Screen width over height. */
    float Aspect() const;
    glm::vec2 PixelSize() const;
    /* World to eye space, eye looking along -z (the GPU's convention). */
    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
    /* Pixels from the bottom left; z is the distance in front of the camera. */
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    /* The ray through a screen point: its origin on the near plane and its direction. */
    void ScreenPointToRay(const glm::vec2& screen, glm::vec3& origin, glm::vec3& direction) const;
};

/* The sun: shines along its object's forward axis and casts shadows. */
class DirectionalLight final : public Component {
public:
    glm::vec3 color{1.0f, 0.97f, 0.9f};
    float intensity = 1.0f;
    /* How dark shadows are: 0 none, 1 the ambient light only. */
    float shadowStrength = 0.55f;
    /* Ambient light from above and from below (normals in between blend the two). */
    glm::vec3 skyColor{0.62f, 0.70f, 0.80f};
    glm::vec3 groundColor{0.42f, 0.40f, 0.36f};
};

}  // namespace carlot::platform

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/ui/geometry.h"

namespace carlot::platform {

/* A colour as 8-bit red, green, blue and alpha packed little-endian (r in the low byte), the
   layout the GPU reads. */
using PackedColor = uint32_t;

PackedColor PackColor(const glm::vec4& rgba);
glm::vec4 UnpackColor(PackedColor packed);
/* A colour text of the data files ("#rrggbb", "#rrggbbaa") in 0..1; false (and `out`
   untouched) when malformed. */
inline bool ParseHexColor(const std::string& text, glm::vec4& out) {
    const std::optional<glm::vec4> color = ui::ParseHexColor(text);
    if (color) {
        out = *color;
    }
    return color.has_value();
}

/* One corner of a triangle as the lit shader reads it. */
struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    PackedColor color = 0xffffffffu;
};

/* Triangles with their corners, in the mesh's own space. */
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;

    size_t TriangleCount() const { return indices.size() / 3; }
    /* Appends `other` moved by `transform` (normals turned with it). */
    void Append(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    /* The smallest box around every corner; zero for an empty mesh. */
    void Bounds(glm::vec3& min, glm::vec3& max) const;
};

/* Builds the primitive shapes models are made of. Every shape is centred on the origin of its
   frame; `transform` places it. Curved shapes take a segment count per full turn. */
class MeshBuilder {
public:
    explicit MeshBuilder(MeshData& out) : _out(out) {}

    /* A box of `size` whose edges are rounded with `radius` (0: sharp). */
    void RoundedBox(const glm::vec3& size, float radius, const glm::mat4& transform,
                    PackedColor color, int segments = 12);
    /* A cylinder along its frame's y axis, with caps; `radiusTop` differs for a cone. */
    void Cylinder(float radius, float radiusTop, float height, const glm::mat4& transform,
                  PackedColor color, int segments = 16);
    /* A wedge: a box whose top face slopes from full height at -z to `topFraction` of the
       height at +z (a windscreen or a ramp). */
    void Wedge(const glm::vec3& size, float topFraction, const glm::mat4& transform,
               PackedColor color);
    /* A capsule along y: a cylinder of `length` between two half spheres. */
    void Capsule(float radius, float length, const glm::mat4& transform, PackedColor color,
                 int segments = 12);
    void Sphere(float radius, const glm::mat4& transform, PackedColor color, int segments = 12);
    /* A ring around y: `radius` to the tube's centre, `tube` the tube's radius. */
    void Torus(float radius, float tube, const glm::mat4& transform, PackedColor color,
               int segments = 16, int tubeSegments = 8);
    /* A flat rectangle in the xz plane facing +y. */
    void Plane(float width, float depth, const glm::mat4& transform, PackedColor color);

private:
    uint32_t Add(const glm::vec3& p, const glm::vec3& n, PackedColor color,
                 const glm::mat4& transform, const glm::mat3& normalMatrix);
    void Triangle(uint32_t a, uint32_t b, uint32_t c);
    glm::mat3 Begin(const glm::mat4& transform);

    MeshData& _out;
    bool _mirrored = false;
};

}  // namespace carlot::platform

/*
 * Turns shape descriptions into vertices and indices, joins meshes, and packs colours into four
 * bytes. Each shape starts with Begin, which records whether the transform mirrors and returns the
 * matrix for normals; corners then go through Add, which hands back their indices, and Triangle
 * joins those. All output lands at the end of the one MeshData the builder refers to, so several
 * shapes can pile up in it and indices must count from the vertices already there. Triangles run
 * counter-clockwise seen from the side their normals point to, and both the builder and Append
 * preserve that under mirroring.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace carlot::platform {

namespace {

// Clamping before the cast makes values outside 0..1 saturate instead of wrapping: 1.2 gives 255.
// 0.5 gives 127.5, which lround takes to 128.
uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling, where
// the plain matrix would tilt them. The result does not keep unit length, so callers normalise,
// and the transform must be invertible.
glm::mat3 NormalMatrix(const glm::mat4& transform) {
    return glm::transpose(glm::inverse(glm::mat3(transform)));
}

}  // namespace

PackedColor PackColor(const glm::vec4& rgba) {
    // Each byte is widened to 32 bits before the shift; shifted as an int, a full alpha would run
    // into the sign bit. Opaque red (1, 0, 0, 1) becomes 0xff0000ff.
    return static_cast<PackedColor>(ToByte(rgba.x)) |
           (static_cast<PackedColor>(ToByte(rgba.y)) << 8) |
           (static_cast<PackedColor>(ToByte(rgba.z)) << 16) |
           (static_cast<PackedColor>(ToByte(rgba.w)) << 24);
}

glm::vec4 UnpackColor(PackedColor packed) {
    // Dividing by 255 mirrors ToByte, so a packed colour survives unpacking and packing unchanged.
    return glm::vec4(static_cast<float>(packed & 0xffu), static_cast<float>((packed >> 8) & 0xffu),
                     static_cast<float>((packed >> 16) & 0xffu),
                     static_cast<float>((packed >> 24) & 0xffu)) /
           255.0f;
}

void MeshData::Append(const MeshData& other, const glm::mat4& transform) {
    const glm::mat3 normalMatrix = NormalMatrix(transform);
    // A negative determinant means the transform reverses the winding; the index loop then swaps
    // the last two corners of each triangle to turn it back.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    // Taken before any vertex is added: the indices of `other` count from 0 and must move past the
    // ones already here. With 24 vertices present, its index 3 becomes 27. `other` has to be a
    // different mesh, because the loops read it while this one grows.
    const auto base = static_cast<uint32_t>(vertices.size());
    vertices.reserve(vertices.size() + other.vertices.size());
    for (const Vertex& v : other.vertices) {
        Vertex moved = v;
        moved.position = glm::vec3(transform * glm::vec4(v.position, 1.0f));
        moved.normal = glm::normalize(normalMatrix * v.normal);
        vertices.push_back(moved);
    }
    indices.reserve(indices.size() + other.indices.size());
    // Written as i + 2 < size so that an empty list cannot wrap an unsigned subtraction; one or
    // two indices left over at the end are dropped.
    for (size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        indices.push_back(base + other.indices[i]);
        indices.push_back(base + other.indices[mirrored ? i + 2 : i + 1]);
        indices.push_back(base + other.indices[mirrored ? i + 1 : i + 2]);
    }
}

void MeshData::Bounds(glm::vec3& min, glm::vec3& max) const {
    if (vertices.empty()) {
        min = max = glm::vec3(0.0f);
        return;
    }
    // Starting from a real corner rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    min = max = vertices.front().position;
    for (const Vertex& v : vertices) {
        min = glm::min(min, v.position);
        max = glm::max(max, v.position);
    }
}

uint32_t MeshBuilder::Add(const glm::vec3& p, const glm::vec3& n, PackedColor color,
                          const glm::mat4& transform, const glm::mat3& normalMatrix) {
    Vertex v;
    v.position = glm::vec3(transform * glm::vec4(p, 1.0f));
    const glm::vec3 turned = normalMatrix * n;
    const float length = glm::length(turned);
    // A normal that collapses to zero length cannot be normalised, so it points straight up
    // instead.
    v.normal = length > 0.0f ? turned / length : glm::vec3(0.0f, 1.0f, 0.0f);
    v.color = color;
    _out.vertices.push_back(v);
    return static_cast<uint32_t>(_out.vertices.size() - 1);
}

// Expects the corners counter-clockwise in the shape's own frame. The result depends on _mirrored,
// so Begin must have run for the same transform.
void MeshBuilder::Triangle(uint32_t a, uint32_t b, uint32_t c) {
    _out.indices.push_back(a);
    _out.indices.push_back(_mirrored ? c : b);
    _out.indices.push_back(_mirrored ? b : c);
}

// _mirrored persists between shapes, so a shape that skipped this call would inherit the previous
// shape's winding.
glm::mat3 MeshBuilder::Begin(const glm::mat4& transform) {
    // A mirroring transform turns the winding inside out; triangles are flipped back.
    _mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    return NormalMatrix(transform);
}

// Lays a flat grid over each face, then pulls the grid points onto the surface at distance r
// around a smaller inner box. Neighbouring faces arrive at the same points along a shared edge, so
// no separate edge or corner pieces are needed. A sharp box has 4 corners per face, 24 in all,
// which keeps each face's normal flat.
void MeshBuilder::RoundedBox(const glm::vec3& size, float radius, const glm::mat4& transform,
                             PackedColor color, int segments) {
    const glm::vec3 half = size * 0.5f;
    // A radius beyond the shortest half side would turn the inner box inside out. Size (2, 1, 1)
    // with radius 0.8 gives r = 0.5 and an inner half size of (0.5, 0, 0).
    const float r = std::clamp(radius, 0.0f, std::min({half.x, half.y, half.z}));
    const glm::vec3 inner = half - glm::vec3(r);
    const glm::mat3 normalMatrix = Begin(transform);
    // Grid lines along one axis: the flat middle plus, when rounded, the arc steps placed at
    // even angles (a point pushed out from the inner box lands on the arc).
    const int steps = r > 0.0f ? std::max(1, segments / 8) : 0;
    // The angles stop at 45 degrees, where the neighbouring face takes over. With in = 0.5, r =
    // 0.5 and one step the lines are -1, -0.5, 0.5, 1; k counts down first so that they ascend.
    auto lines = [&](float h, float in) {
        std::vector<float> out;
        for (int k = steps; k >= 1; --k) {
            out.push_back(-in - r * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                             static_cast<float>(steps)));
        }
        out.push_back(-in);
        // Without a flat middle, -in and in are the same line, and a second copy would add a strip
        // of zero width.
        if (in > 0.0f || steps == 0) {
            out.push_back(in);
        }
        for (int k = 1; k <= steps; ++k) {
            out.push_back(in + r * std::tan(glm::quarter_pi<float>() * static_cast<float>(k) /
                                            static_cast<float>(steps)));
        }
        if (steps == 0) {
            out = {-h, h};
        }
        return out;
    };
    // Each face: its axis, sign and the two axes spanning it (so the winding faces out).
    struct Face {
        int axis, u, v;
        float sign;
    };
    // In each row u cross v points along sign times axis, for example y cross z = +x. Exchanging u
    // and v would turn that face inward.
    const Face faces[] = {{0, 1, 2, 1.0f},  {0, 2, 1, -1.0f}, {1, 2, 0, 1.0f},
                          {1, 0, 2, -1.0f}, {2, 0, 1, 1.0f},  {2, 1, 0, -1.0f}};
    for (const Face& face : faces) {
        const std::vector<float> us = lines(half[face.u], inner[face.u]);
        const std::vector<float> vs = lines(half[face.v], inner[face.v]);
        const auto base = static_cast<uint32_t>(_out.vertices.size());
        for (float v : vs) {
            for (float u : us) {
                glm::vec3 p(0.0f);
                p[face.axis] = face.sign * half[face.axis];
                p[face.u] = u;
                p[face.v] = v;
                glm::vec3 n(0.0f);
                n[face.axis] = face.sign;
                if (r > 0.0f) {
                    // c is the nearest point of the inner box, so d points straight out of the
                    // surface. In the flat middle d has length r along the face axis and p stays
                    // put; near edges and corners p is drawn in to distance r.
                    const glm::vec3 c = glm::clamp(p, -inner, inner);
                    const glm::vec3 d = p - c;
                    const float len = glm::length(d);
                    n = len > 0.0f ? d / len : n;
                    p = c + n * r;
                }
                Add(p, n, color, transform, normalMatrix);
            }
        }
        const auto nu = static_cast<uint32_t>(us.size());
        for (uint32_t j = 0; j + 1 < vs.size(); ++j) {
            for (uint32_t i = 0; i + 1 < nu; ++i) {
                // Vertices lie row by row, nu to a row: a + 1 is the next point along u, a + nu
                // the next along v.
                const uint32_t a = base + j * nu + i;
                Triangle(a, a + 1, a + nu + 1);
                Triangle(a, a + nu + 1, a + nu);
            }
        }
    }
}

void MeshBuilder::Cylinder(float radius, float radiusTop, float height, const glm::mat4& transform,
                           PackedColor color, int segments) {
    const glm::mat3 normalMatrix = Begin(transform);
    const int n = std::max(3, segments);
    const float h = height * 0.5f;
    // The side leans by the difference of the radii.
    const float slope = (radius - radiusTop) / std::max(height, 1e-6f);
    const auto side = static_cast<uint32_t>(_out.vertices.size());
    // Running to n inclusive repeats the first column at the end, so the last quad needs no
    // wrap-around index. Corners alternate between bottom and top.
    for (int i = 0; i <= n; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        const float c = std::cos(a);
        const float s = std::sin(a);
        // A cone with radius 1, top 0 and height 1 has slope 1, so its side normals rise at 45
        // degrees; equal radii give level ones.
        const glm::vec3 normal = glm::normalize(glm::vec3(c, slope, s));
        Add({c * radius, -h, s * radius}, normal, color, transform, normalMatrix);
        Add({c * radiusTop, h, s * radiusTop}, normal, color, transform, normalMatrix);
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        const uint32_t a = side + i * 2;
        Triangle(a, a + 1, a + 3);
        Triangle(a, a + 3, a + 2);
    }
    for (float sign : {-1.0f, 1.0f}) {
        const float r = sign > 0.0f ? radiusTop : radius;
        // An end that tapers to a point has no cap. Other caps get corners of their own, because
        // the normal changes abruptly at the rim.
        if (r <= 0.0f) {
            continue;
        }
        const glm::vec3 normal(0.0f, sign, 0.0f);
        const uint32_t centre = Add({0.0f, sign * h, 0.0f}, normal, color, transform, normalMatrix);
        for (int i = 0; i <= n; ++i) {
            const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
            Add({std::cos(a) * r, sign * h, std::sin(a) * r}, normal, color, transform,
                normalMatrix);
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            // The rim runs from +x towards +z, clockwise seen from above, so the top cap takes its
            // rim corners in reverse.
            if (sign > 0.0f) {
                Triangle(centre, centre + i + 2, centre + i + 1);
            } else {
                Triangle(centre, centre + i + 1, centre + i + 2);
            }
        }
    }
}

void MeshBuilder::Wedge(const glm::vec3& size, float topFraction, const glm::mat4& transform,
                        PackedColor color) {
    const glm::mat3 normalMatrix = Begin(transform);
    const glm::vec3 h = size * 0.5f;
    // With size.y = 2 and topFraction = 0.25 this is -1 + 0.5 = -0.5, a quarter of the way up.
    const float frontTop = -h.y + size.y * std::clamp(topFraction, 0.0f, 1.0f);
    const glm::vec3 c[8] = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},     {-h.x, -h.y, h.z},
        {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, frontTop, h.z}, {-h.x, frontTop, h.z},
    };
    // Each face gets its own four corners to keep the shading flat. The normal comes from the
    // first three, so the corner order in the calls below decides which way a face looks.
    auto quad = [&](int a, int b, int d, int e) {
        const glm::vec3 n = glm::cross(c[b] - c[a], c[d] - c[a]);
        const float len = glm::length(n);
        if (len < 1e-9f) {
            return;
        }
        const glm::vec3 normal = n / len;
        const uint32_t i0 = Add(c[a], normal, color, transform, normalMatrix);
        const uint32_t i1 = Add(c[b], normal, color, transform, normalMatrix);
        const uint32_t i2 = Add(c[d], normal, color, transform, normalMatrix);
        const uint32_t i3 = Add(c[e], normal, color, transform, normalMatrix);
        Triangle(i0, i1, i2);
        Triangle(i0, i2, i3);
    };
    quad(0, 1, 2, 3);  // bottom
    quad(4, 7, 6, 5);  // sloped top
    quad(3, 2, 6, 7);  // front
    quad(1, 0, 4, 5);  // back
    quad(0, 3, 7, 4);  // left
    quad(2, 1, 5, 6);  // right
}

// Stacks rows of corners from the top pole to the bottom one. With 12 segments there are 6 rings,
// ring 3 is doubled, and 8 rows of 13 corners result. The band between the two equator rows forms
// the straight side.
void MeshBuilder::Capsule(float radius, float length, const glm::mat4& transform, PackedColor color,
                          int segments) {
    const glm::mat3 normalMatrix = Begin(transform);
    const int n = std::max(3, segments);
    const int rings = std::max(2, n / 2);  // even: the equator is split between the two halves
    const float half = length * 0.5f;
    const auto base = static_cast<uint32_t>(_out.vertices.size());
    int rows = 0;
    for (int ring = 0; ring <= rings; ++ring) {
        // Two rows at the equator: one for each half sphere, `length` apart.
        const int copies = ring == rings / 2 ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            const float phi =
                glm::pi<float>() * static_cast<float>(ring) / static_cast<float>(rings);
            const float y = std::cos(phi);
            // Exactly zero at the poles, so their collapsed triangles have no area at all.
            const float ringRadius = ring == 0 || ring == rings ? 0.0f : std::sin(phi);
            const float offset =
                (ring < rings / 2 || (ring == rings / 2 && copy == 0)) ? half : -half;
            for (int i = 0; i <= n; ++i) {
                const float a =
                    glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
                const glm::vec3 normal(std::cos(a) * ringRadius, y, std::sin(a) * ringRadius);
                Add(normal * radius + glm::vec3(0.0f, offset, 0.0f), normal, color, transform,
                    normalMatrix);
            }
            ++rows;
        }
    }
    const auto stride = static_cast<uint32_t>(n + 1);
    for (uint32_t row = 0; row + 1 < static_cast<uint32_t>(rows); ++row) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
            const uint32_t a = base + row * stride + i;
            Triangle(a, a + 1, a + stride + 1);
            Triangle(a, a + stride + 1, a + stride);
        }
    }
}

void MeshBuilder::Sphere(float radius, const glm::mat4& transform, PackedColor color,
                         int segments) {
    // With length 0 the two middle rows coincide, and the band between them has no area.
    Capsule(radius, 0.0f, transform, color, segments);
}

void MeshBuilder::Torus(float radius, float tube, const glm::mat4& transform, PackedColor color,
                        int segments, int tubeSegments) {
    const glm::mat3 normalMatrix = Begin(transform);
    const int n = std::max(3, segments);
    const int m = std::max(3, tubeSegments);
    const auto base = static_cast<uint32_t>(_out.vertices.size());
    for (int i = 0; i <= n; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        const glm::vec3 centre(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
        const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
        for (int j = 0; j <= m; ++j) {
            const float b = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(m);
            // b = 0 looks away from the ring's centre, a quarter turn looks up, and half a turn
            // looks into the hole.
            const glm::vec3 normal = out * std::cos(b) + glm::vec3(0.0f, std::sin(b), 0.0f);
            Add(centre + normal * tube, normal, color, transform, normalMatrix);
        }
    }
    // Both directions repeat their first row at the end; the default 16 by 8 segments make 17 * 9
    // = 153 corners.
    const auto stride = static_cast<uint32_t>(m + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(n); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(m); ++j) {
            const uint32_t a = base + i * stride + j;
            Triangle(a, a + 1, a + stride + 1);
            Triangle(a, a + stride + 1, a + stride);
        }
    }
}

void MeshBuilder::Plane(float width, float depth, const glm::mat4& transform, PackedColor color) {
    const glm::mat3 normalMatrix = Begin(transform);
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float w = width * 0.5f;
    const float d = depth * 0.5f;
    const uint32_t a = Add({-w, 0.0f, -d}, up, color, transform, normalMatrix);
    const uint32_t b = Add({w, 0.0f, -d}, up, color, transform, normalMatrix);
    const uint32_t c = Add({w, 0.0f, d}, up, color, transform, normalMatrix);
    const uint32_t e = Add({-w, 0.0f, d}, up, color, transform, normalMatrix);
    // z cross x points up, hence a, e, c; the order a, b, c would face down.
    Triangle(a, e, c);
    Triangle(a, c, b);
}

}  // namespace carlot::platform

#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/mesh.h"

namespace carlot::platform::ui {
struct DrawList;
struct GlyphAtlas;
}  // namespace carlot::platform::ui

namespace carlot::platform {

/* A corner of the lit geometry as the GPU reads it (24 bytes): position, normal (signed bytes),
   colour (vertex colour times the material's `_Color`) and the material's look per corner:
   dirt strength, shine slider, position along the shine sweep and emission (bytes 0..255). */
struct LitVertex {
    glm::vec3 position{0.0f};
    int8_t normal[4] = {0, 127, 0, 0};
    PackedColor color = 0xffffffffu;
    uint8_t look[4] = {0, 255, 0, 0};
};
static_assert(sizeof(LitVertex) == 24, "the GPU layout of a lit corner is 24 bytes");

/* A corner of a blended quad (particles and sprites): position, the corner's place on the quad
   (-1..1), colour and the shape drawn (0 soft glow, 1 circle, 2 ring, 3 square, 4 spark). */
struct BlendVertex {
    glm::vec3 position{0.0f};
    glm::vec2 corner{0.0f};
    PackedColor color = 0xffffffffu;
    float shape = 0.0f;
};

/* Which geometry a draw call reads. */
enum class Geometry : uint8_t {
    StaticLit,   // the scenery, uploaded when its revision changes
    DynamicLit,  // everything that moves, rebuilt each frame
    Blended,     // particles and sprites, rebuilt each frame
    Interface,   // the interface, rebuilt each frame
};

enum class RenderPass : uint8_t { Shadow, Opaque, Blended, Interface };
enum class BlendMode : uint8_t { Opaque, Alpha, Additive };

/* One draw of a range of indices of one geometry. */
struct DrawCall {
    RenderPass pass = RenderPass::Opaque;
    Geometry geometry = Geometry::DynamicLit;
    BlendMode blend = BlendMode::Opaque;
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/* Everything a backend needs to draw one frame, in the order it draws it. */
struct FrameData {
    glm::ivec2 viewport{1080, 1920};
    glm::vec4 clearColor{0.53f, 0.80f, 0.92f, 1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraRight{1.0f, 0.0f, 0.0f};
    glm::vec3 cameraUp{0.0f, 1.0f, 0.0f};

    // The sun and the ambient light.
    glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels
    glm::vec3 lightColor{1.0f};
    glm::vec3 skyColor{0.6f};
    glm::vec3 groundColor{0.4f};
    float shadowStrength = 0.5f;
    bool shadows = true;
    glm::mat4 shadowViewProjection{1.0f};
    glm::vec4 dirtColor{0.42f, 0.32f, 0.2f, 1.0f};

    // The scenery, kept by the renderer between frames.
    const std::vector<LitVertex>* staticVertices = nullptr;
    const std::vector<uint32_t>* staticIndices = nullptr;
    uint64_t staticRevision = 0;

    std::vector<LitVertex> litVertices;
    std::vector<uint32_t> litIndices;
    std::vector<BlendVertex> blendVertices;
    std::vector<uint32_t> blendIndices;

    // The interface, drawn last over everything (its own quads and glyph atlas).
    const ui::DrawList* interface = nullptr;
    const ui::GlyphAtlas* glyphAtlas = nullptr;

    std::vector<DrawCall> calls;

    void Clear();
};

/* What a backend did for the last frame. */
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    /* Changes of pass, geometry or blending between consecutive draws. */
    int stateChanges = 0;
    int frames = 0;
    /* Quads of the interface pass. */
    int interfaceQuads = 0;
};

}  // namespace carlot::platform

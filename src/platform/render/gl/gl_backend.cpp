/*
 * Draws a FrameData with OpenGL ES 3. Init builds the shader programs, vertex streams, shadow maps
 * and textures into one State, and it must succeed, with a current context, before Warm or Render.
 * Render uploads the frame's geometry, then walks its draw calls, setting up GL state whenever the
 * pass changes: shadows go into a depth map, the other passes into the window or an off-screen
 * framebuffer. Work that repeats between frames (scenery buffers, scenery shadows, glyph atlas,
 * interface quads) is kept in State and redone when its recorded keys change. ReadPixels fetches
 * the picture of the last Render.
 */
#include "platform/render/gl/gl_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "platform/log.h"
#include "platform/render/procedural_textures.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/font_library.h"

namespace carlot::platform {

namespace {

// ---- shaders (GLSL ES 3.00: the same text serves OpenGL ES 3 and WebGL 2) ----

// The lit shaders come in two builds: the moving things' (GRIME_AND_SHINE: grime, the shine
// sweep and emission) and the scenery's, which has none of them and whose pixels (most of the
// screen) skip their work. What can be is worked out per corner: interpolated, it is exact.
const char* kLitVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_look;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMatrix;
out vec3 v_normal;
out vec4 v_color;   // rgb: the colour; a: emission
out vec3 v_shadow;  // where the corner falls in the shadow map (0..1) and its depth there
#ifdef GRIME_AND_SHINE
out vec4 v_look;    // xy: where the grime is read, z: its strength, w: how far the shine is
#endif
void main() {
    v_normal = a_normal;
    v_color = vec4(a_color.rgb, a_look.w);
    // The light's projection is orthographic (w is 1): its coordinates interpolate as they are.
    vec4 shadow = u_shadowMatrix * vec4(a_position, 1.0);
    v_shadow = shadow.xyz / shadow.w * 0.5 + 0.5;
#ifdef GRIME_AND_SHINE
    float slider = a_look.y * 4.0 - 2.0;
    float along = a_look.z * 2.0 - 1.0;
    v_look = vec4(a_position.xz * 0.55 + a_position.y * vec2(0.45, 0.3), a_look.x,
                  along - slider * 1.3);
#endif
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

const char* kLitFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec3 u_halfway;  // between the light and the eye, for the highlight
uniform float u_shadowStrength;
uniform int u_shadows;
uniform sampler2DShadow u_shadowMap;
in vec3 v_normal;
in vec4 v_color;
in vec3 v_shadow;
#ifdef GRIME_AND_SHINE
uniform vec4 u_dirtColor;
uniform sampler2D u_dirt;
in vec4 v_look;
#endif
out vec4 o_color;

float Shadow(vec3 n) {
    if (u_shadows == 0) {
        return 1.0;
    }
    vec3 s = v_shadow;
    if (s.x < 0.0 || s.x > 1.0 || s.y < 0.0 || s.y > 1.0 || s.z > 1.0) {
        return 1.0;
    }
    float slope = 1.0 - max(dot(n, -u_lightDirection), 0.0);
    float z = s.z - (0.0008 + 0.002 * slope);
    // One filtered compare: the hardware blends the four nearest texels (soft edges).
    return texture(u_shadowMap, vec3(s.xy, z));
}

void main() {
    vec3 n = normalize(v_normal);
    vec3 base = v_color.rgb;
#ifdef GRIME_AND_SHINE
    if (v_look.z > 0.0) {
        float grime = texture(u_dirt, v_look.xy).r;
        base = mix(base, u_dirtColor.rgb, clamp(grime * 1.4 - 0.1, 0.0, 1.0) * v_look.z * 0.9);
    }
#endif
    float ndl = max(dot(n, -u_lightDirection), 0.0);
    float shadow = Shadow(n);
    vec3 ambient = mix(u_ground, u_sky, n.y * 0.5 + 0.5);
    vec3 direct = u_lightColor * ndl * (1.0 - u_shadowStrength * (1.0 - shadow));
    vec3 lit = base * (ambient + direct);
    float highlight = max(dot(n, u_halfway), 0.0);
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    highlight *= highlight;
    lit += vec3(highlight * 0.22 * shadow);
#ifdef GRIME_AND_SHINE
    float band = 1.0 - smoothstep(0.0, 0.2, abs(v_look.w));
    lit += vec3(band * 0.8);
    lit = mix(lit, v_color.rgb * 1.2, v_color.a);
#endif
    o_color = vec4(lit, 1.0);
}
)";

// Reads only location 0, where LitLayout puts the position, so the shadow pass can draw from the
// same vertex arrays as the lit programs.
const char* kDepthVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
uniform mat4 u_shadowMatrix;
void main() {
    gl_Position = u_shadowMatrix * vec4(a_position, 1.0);
}
)";

// Empty because the shadow framebuffers have no colour target; the depth is written without the
// shader's help.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// The corners interpolate from -1 to 1 across the quad, so the fragment shader can shape the quad
// by distance from its centre. Locations must match BlendLayout.
const char* kBlendVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_corner;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_shape;
uniform mat4 u_viewProjection;
out vec2 v_corner;
out vec4 v_color;
out float v_shape;
void main() {
    v_corner = a_corner;
    v_color = a_color;
    v_shape = a_shape;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Premultiplied: an additive quad leaves the alpha out, so that alpha and additive quads blend
// the same way (one shader build of the driver's for both).
const char* kBlendFragment = R"(#version 300 es
precision mediump float;
uniform float u_additive;
in vec2 v_corner;
in vec4 v_color;
in float v_shape;
out vec4 o_color;
void main() {
    float r = length(v_corner);
    float a;
    vec3 shade = vec3(1.0);
    if (v_shape < 0.5) {
        a = pow(max(1.0 - r * r, 0.0), 1.5);
    } else if (v_shape < 1.5) {
        a = 1.0 - smoothstep(0.86, 1.0, r);
        shade = vec3(1.0 - 0.18 * smoothstep(0.2, 1.0, length(v_corner - vec2(-0.35, 0.35))));
    } else if (v_shape < 2.5) {
        a = 1.0 - smoothstep(0.0, 0.14, abs(r - 0.78));
    } else if (v_shape < 3.5) {
        a = 1.0;
    } else {
        a = max(1.0 - abs(v_corner.x), 0.0) * max(1.0 - v_corner.y * v_corner.y, 0.0);
    }
    if (a <= 0.003) {
        discard;
    }
    float alpha = v_color.a * a;
    o_color = vec4(v_color.rgb * shade * alpha, alpha * (1.0 - u_additive));
}
)";

// Positions arrive in viewport pixels with the origin at the lower left: on a screen 1080 wide, x
// = 0 maps to -1, 540 to 0 and 1080 to 1. The flat outputs are written with the same value at all
// four corners of a quad, so they need no interpolation. Locations must match the table in
// InterfaceLayout.
const char* kInterfaceVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_local;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_outline;
layout(location = 4) in vec4 a_size;
layout(location = 5) in vec4 a_shape;
layout(location = 6) in vec4 a_glyph;
layout(location = 7) in vec4 a_clip;
layout(location = 8) in vec2 a_uv;
uniform vec2 u_screen;
out vec2 v_local;
out vec4 v_color;
out vec4 v_outline;
flat out vec4 v_size;
flat out vec4 v_shape;
flat out vec4 v_glyph;
flat out vec4 v_clip;
out vec2 v_uv;
void main() {
    v_local = a_local;
    v_color = a_color;
    v_outline = a_outline;
    v_size = a_size;
    v_shape = a_shape;
    v_glyph = a_glyph;
    v_clip = a_clip;
    v_uv = a_uv;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// a_size: size.x, size.y, radius, thickness. a_shape: kind, shape, fill method, fill amount.
// a_glyph: sdf scale, weight, outline width, fill origin + 4 * clockwise.
const char* kInterfaceFragment = R"(#version 300 es
precision highp float;
uniform sampler2D u_atlas;
in vec2 v_local;
in vec4 v_color;
in vec4 v_outline;
flat in vec4 v_size;
flat in vec4 v_shape;
flat in vec4 v_glyph;
flat in vec4 v_clip;
in vec2 v_uv;
out vec4 o_color;

float RoundRect(vec2 p, vec2 half_, float r) {
    vec2 q = abs(p) - half_ + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

bool Filled(vec2 local, vec2 size) {
    float method = v_shape.z;
    float amount = v_shape.w;
    float origin = mod(v_glyph.w, 4.0);
    bool clockwise = v_glyph.w >= 4.0;
    if (method < 0.5 || amount >= 1.0) {
        return true;
    }
    if (method < 1.5) {
        return origin < 0.5 ? local.x <= amount * size.x : local.x >= (1.0 - amount) * size.x;
    }
    if (method < 2.5) {
        return origin < 0.5 ? local.y <= amount * size.y : local.y >= (1.0 - amount) * size.y;
    }
    vec2 p = local - size * 0.5;
    float start = origin < 0.5 ? -1.5707963 : (origin < 1.5 ? 0.0 : (origin < 2.5 ? 1.5707963 : 3.1415926));
    float a = atan(p.y, p.x) - start;
    if (clockwise) {
        a = -a;
    }
    a = mod(a, 6.2831853);
    return a <= amount * 6.2831853;
}

void main() {
    vec2 screen = gl_FragCoord.xy;
    if (screen.x < v_clip.x || screen.y < v_clip.y || screen.x > v_clip.x + v_clip.z ||
        screen.y > v_clip.y + v_clip.w) {
        discard;
    }
    vec2 size = v_size.xy;
    if (v_shape.x > 0.5) {
        float d = (texture(u_atlas, v_uv).r - 0.5) * v_glyph.x;
        float inner = clamp(d + 0.5 + v_glyph.y, 0.0, 1.0);
        if (v_glyph.z > 0.0) {
            float outer = clamp(d + 0.5 + v_glyph.y + v_glyph.z, 0.0, 1.0);
            vec4 c = mix(v_outline, v_color, inner);
            o_color = vec4(c.rgb, c.a * outer);
        } else {
            o_color = vec4(v_color.rgb, v_color.a * inner);
        }
        if (o_color.a <= 0.002) {
            discard;
        }
        return;
    }
    if (!Filled(v_local, size)) {
        discard;
    }
    vec2 p = v_local - size * 0.5;
    float shape = v_shape.y;
    float d;
    if (shape < 0.5) {
        d = RoundRect(p, size * 0.5, 0.0);
    } else if (shape < 1.5) {
        d = RoundRect(p, size * 0.5, min(v_size.z, min(size.x, size.y) * 0.5));
    } else if (shape < 2.5) {
        d = length(p) - min(size.x, size.y) * 0.5;
    } else if (shape < 3.5) {
        float outer = min(size.x, size.y) * 0.5;
        d = abs(length(p) - (outer - v_size.w * 0.5)) - v_size.w * 0.5;
    } else {
        d = RoundRect(p, size * 0.5, min(size.x, size.y) * 0.5);
    }
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    if (coverage <= 0.002) {
        discard;
    }
    o_color = vec4(v_color.rgb, v_color.a * coverage);
}
)";

// Returns 0 with the driver's log in `error` when compiling fails, and leaves `error` alone
// otherwise. The caller owns the shader it gets.
GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {0};
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Returns a program the caller must delete, or 0 with `error` set. On each failure path the
// shaders and program made so far are deleted first.
GLuint Link(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, error);
    if (vs == 0) {
        return 0;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // A shader still attached is only marked here and goes away with the program, so nothing has
    // to remember it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        char log[2048] = {0};
        glGetProgramInfoLog(program, sizeof(log), nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

/* Where a lit program reads its uniforms, looked up once after linking. */
struct LitProgram {
    GLuint id = 0;
    // GL ignores a uniform set at location -1. The scenery's build lacks u_dirtColor and u_dirt,
    // so their lookups give -1 and Render can set the same list of uniforms for both builds.
    GLint viewProjection = -1;
    GLint shadowMatrix = -1;
    GLint lightDirection = -1;
    GLint lightColor = -1;
    GLint sky = -1;
    GLint ground = -1;
    GLint halfway = -1;
    GLint dirtColor = -1;
    GLint shadowStrength = -1;
    GLint shadows = -1;
    GLint shadowMap = -1;
    GLint dirt = -1;

    /* Builds one of the two lit programs; false with `error`. */
    bool Link(bool grimeAndShine, std::string& error) {
        // #version must come before everything else in a shader, so it cannot sit in the shared
        // text after the define. The same head goes on both stages, because the define decides
        // whether v_look exists in each.
        const std::string head =
            std::string("#version 300 es\n") + (grimeAndShine ? "#define GRIME_AND_SHINE\n" : "");
        // The full name is needed: inside this struct, plain Link means the member.
        id = carlot::platform::Link((head + kLitVertex).c_str(), (head + kLitFragment).c_str(),
                                    error);
        if (id == 0) {
            return false;
        }
        viewProjection = glGetUniformLocation(id, "u_viewProjection");
        shadowMatrix = glGetUniformLocation(id, "u_shadowMatrix");
        lightDirection = glGetUniformLocation(id, "u_lightDirection");
        lightColor = glGetUniformLocation(id, "u_lightColor");
        sky = glGetUniformLocation(id, "u_sky");
        ground = glGetUniformLocation(id, "u_ground");
        halfway = glGetUniformLocation(id, "u_halfway");
        dirtColor = glGetUniformLocation(id, "u_dirtColor");
        shadowStrength = glGetUniformLocation(id, "u_shadowStrength");
        shadows = glGetUniformLocation(id, "u_shadows");
        shadowMap = glGetUniformLocation(id, "u_shadowMap");
        dirt = glGetUniformLocation(id, "u_dirt");
        return true;
    }
};

/* Whether two views of the light put every point of the lot (within a few hundred metres) in
   the same place of the shadow map to a twentieth of a texel: a camera at rest may wobble by
   the last bit of its floats from frame to frame. */
bool SameView(const glm::mat4& a, const glm::mat4& b) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            // Compares each element by absolute difference, the translation column included.
            // Render passes the matrix the map was drawn with, not last frame's, so many tiny
            // moves cannot add up unnoticed.
            if (std::abs(a[column][row] - b[column][row]) > 1e-6f) {
                return false;
            }
        }
    }
    return true;
}

/* One corner of an interface quad as the interface shader reads it. */
struct InterfaceVertex {
    // In viewport pixels, after scaling from the interface's own screen.
    glm::vec2 position;
    // Distance from the quad's first corner in the draw list's units, running from 0 to size. The
    // fragment shader gets the distance to the shape's edge from it: coverage is 1 from half a
    // unit inside, 0.5 on the edge and 0 from half a unit outside.
    glm::vec2 local;
    PackedColor color;
    PackedColor outline;
    glm::vec4 size;
    glm::vec4 shape;
    glm::vec4 glyph;
    // x, y, width and height in viewport pixels, compared with gl_FragCoord in the shader.
    glm::vec4 clip;
    glm::vec2 uv;
};

/* A vertex array over one growing buffer pair. */
struct Stream {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    // Both capacities are in bytes, not in vertices or indices.
    size_t vertexCapacity = 0;
    size_t indexCapacity = 0;

    // Makes the names only. Init still has to bind the buffers and describe the vertex layout;
    // Upload gives them storage.
    void Create() {
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(1, &ibo);
    }
    void Destroy() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
    /* Uploads the data, growing the buffers by doubling so a busy frame does not reallocate
       every time. */
    void Upload(const void* vertices, size_t vertexBytes, const uint32_t* indices, size_t count,
                GLenum usage) {
        // The vertex array comes first because the index buffer binding below is stored in
        // whichever one is bound; with another stream's bound, that stream would be left with the
        // wrong indices.
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Static data gets a fresh allocation of exactly its size at each upload. Other data
        // reallocates only when it outgrows the buffer: with 1000 bytes held, 1200 grow it to
        // 2000, while 5000 grow it to 5000.
        if (vertexBytes > vertexCapacity || usage == GL_STATIC_DRAW) {
            vertexCapacity =
                usage == GL_STATIC_DRAW ? vertexBytes : std::max(vertexBytes, vertexCapacity * 2);
            // Allocates without data, and the used part is filled below. The buffer keeps its
            // name, so the attribute pointers recorded in Init stay valid.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity), nullptr, usage);
        }
        // An empty frame uploads nothing and keeps the buffer for later; the pointer of an empty
        // vector may be null.
        if (vertexBytes > 0) {
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertexBytes), vertices);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        const size_t indexBytes = count * sizeof(uint32_t);
        if (indexBytes > indexCapacity || usage == GL_STATIC_DRAW) {
            indexCapacity =
                usage == GL_STATIC_DRAW ? indexBytes : std::max(indexBytes, indexCapacity * 2);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCapacity), nullptr,
                         usage);
        }
        if (indexBytes > 0) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                            indices);
        }
    }
};

// Describes LitVertex to the vertex array and GL_ARRAY_BUFFER bound at the time, so both must be
// bound before the call. The locations are those of the lit shaders.
void LitLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(LitVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(LitVertex, position)));
    glEnableVertexAttribArray(1);
    // Three of the four bytes are read; the fourth pads the normal to four bytes. Being
    // normalised, 127 reaches the shader as 1.0 and -127 as -1.0.
    glVertexAttribPointer(1, 3, GL_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(LitVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(LitVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(LitVertex, look)));
}

// Same precondition as LitLayout. The stride is 28 bytes: 12 of position, 8 of corner, 4 of colour
// and 4 of shape.
void BlendLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(BlendVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BlendVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BlendVertex, corner)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(BlendVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(BlendVertex, shape)));
}

// Same precondition as LitLayout, with a table because there are nine attributes.
void InterfaceLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(InterfaceVertex));
    struct Attribute {
        GLint size;
        GLenum type;
        GLboolean normalised;
        size_t offset;
    };
    // A row's place is its attribute location, so the order must follow the layout numbers in
    // kInterfaceVertex. The two colours are normalised from bytes to 0..1; the floats go through
    // unchanged.
    const Attribute attributes[] = {
        {2, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, position)},
        {2, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, local)},
        {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(InterfaceVertex, color)},
        {4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(InterfaceVertex, outline)},
        {4, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, size)},
        {4, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, shape)},
        {4, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, glyph)},
        {4, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, clip)},
        {2, GL_FLOAT, GL_FALSE, offsetof(InterfaceVertex, uv)},
    };
    for (GLuint i = 0; i < std::size(attributes); ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attributes[i].size, attributes[i].type, attributes[i].normalised,
                              stride, reinterpret_cast<void*>(attributes[i].offset));
    }
}

}  // namespace

// All GL names and the keys of what is cached in them. A name of 0 means not created, which GL's
// delete calls ignore, so a State that Init left half filled can still be torn down.
struct GlRenderBackend::State {
    LitProgram lit;    // the moving things
    LitProgram plain;  // the scenery
    GLuint depth = 0;
    GLuint blend = 0;
    GLuint interface = 0;
    Stream scenery;
    Stream dynamic;
    Stream blended;
    Stream quads;
    // Revision of the scenery now in the buffer. It starts at 0, so scenery offered as revision 0
    // counts as already uploaded.
    uint64_t sceneryRevision = 0;
    // The map the lit shaders read: scenery and moving things together, made anew in each frame
    // that has shadow calls.
    GLuint shadowFbo = 0;
    GLuint shadowTexture = 0;
    // The scenery's shadows alone, and what they were drawn for: the light's view and the
    // scenery's revision and triangles (drawn again only when one of them changes).
    GLuint sceneryShadowFbo = 0;
    GLuint sceneryShadowTexture = 0;
    // Guards the five fields that follow: until the first drawing they describe nothing.
    bool sceneryShadowDrawn = false;
    glm::mat4 sceneryShadowMatrix{0.0f};
    uint64_t sceneryShadowRevision = 0;
    uint32_t sceneryShadowFirst = 0;
    uint32_t sceneryShadowCount = 0;
    GLuint dirtTexture = 0;
    GLuint atlasTexture = 0;
    // The version and the address below together tell which atlas the texture holds.
    uint64_t atlasVersion = 0;
    const ui::GlyphAtlas* atlas = nullptr;
    // The own framebuffer of an off-screen backend.
    GLuint fbo = 0;
    GLuint colorBuffer = 0;
    GLuint depthBuffer = 0;
    // Size of the storage behind the two renderbuffers; zero until the first off-screen frame.
    glm::ivec2 fboSize{0};
    // Size of the last rendered frame. UploadInterface scales by it and ReadPixels reads that many
    // pixels; zero means nothing has been rendered.
    glm::ivec2 lastViewport{0};
    // Scratch space kept between frames so that refilling it can reuse its memory.
    std::vector<InterfaceVertex> interfaceVertices;
    std::vector<uint32_t> interfaceIndices;
    // With the list's address and screen size, tells which quads the buffer holds.
    uint64_t interfaceVersion = 0;
    const ui::DrawList* interfaceList = nullptr;
    glm::ivec2 interfaceScreen{0};

    // Where each program reads its uniforms, looked up once.
    GLint blendViewProjection = -1;
    GLint blendAdditive = -1;
    GLint depthShadowMatrix = -1;
    GLint interfaceAtlas = -1;
    GLint interfaceScreenSize = -1;
};

// Makes no GL call, so it can run before a context exists; Init does the GL work.
GlRenderBackend::GlRenderBackend(Settings settings) : _settings(settings) {}

// Needs the context that Init ran in to be current. If Init was never called there is no State and
// nothing to free.
GlRenderBackend::~GlRenderBackend() {
    if (!_gl) {
        return;
    }
    for (GLuint program : {_gl->lit.id, _gl->plain.id, _gl->depth, _gl->blend, _gl->interface}) {
        glDeleteProgram(program);
    }
    for (Stream* stream : {&_gl->scenery, &_gl->dynamic, &_gl->blended, &_gl->quads}) {
        stream->Destroy();
    }
    GLuint framebuffers[] = {_gl->shadowFbo, _gl->sceneryShadowFbo};
    glDeleteFramebuffers(2, framebuffers);
    GLuint textures[] = {_gl->shadowTexture, _gl->sceneryShadowTexture, _gl->dirtTexture,
                         _gl->atlasTexture};
    glDeleteTextures(4, textures);
    if (_gl->fbo != 0) {
        glDeleteFramebuffers(1, &_gl->fbo);
        glDeleteRenderbuffers(1, &_gl->colorBuffer);
        glDeleteRenderbuffers(1, &_gl->depthBuffer);
    }
}

// Draws one tiny frame through every program, stream and blend mode, so that work a driver puts
// off until first use happens here and not in the middle of play. It clears and draws to the real
// target. Call it after Init and before the game's scenery is uploaded: the speck takes over the
// scenery buffer while the old revision is put back, so scenery already uploaded under that
// revision would not be sent again.
void GlRenderBackend::Warm(glm::ivec2 viewport) {
    FrameData frame;
    frame.viewport = viewport;
    // A speck near a corner of the screen and of the shadow map, in each geometry.
    for (const glm::vec3 p : {glm::vec3(-0.99f, -0.99f, 0.0f), glm::vec3(-0.98f, -0.99f, 0.0f),
                              glm::vec3(-0.99f, -0.98f, 0.0f)}) {
        // The frame's matrices stay identity, so these positions are already clip coordinates. The
        // triangle spans 0.01 of a range of 2, about 5 pixels on a viewport 1080 wide.
        LitVertex lit;
        lit.position = p;
        frame.litVertices.push_back(lit);
        frame.blendVertices.push_back(BlendVertex{p, glm::vec2(0.0f), 0xffffffffu, 0.0f});
    }
    // The same triangle in both windings, so that one survives back-face culling whichever way
    // counts as front. Blended quads are drawn without culling and need one.
    frame.litIndices = {0, 1, 2, 0, 2, 1};
    frame.blendIndices = {0, 1, 2};
    ui::DrawList list;
    list.screenWidth = viewport.x;
    list.screenHeight = viewport.y;
    list.version = 1;
    ui::UiQuad quad;
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::copy(std::begin(corners), std::end(corners), quad.corners);
    quad.size = glm::vec2(1.0f);
    list.quads.push_back(quad);
    frame.interface = &list;
    // Passes in the order Render expects. Lit geometry appears as both moving and static because
    // each has its own program, and the blended triangle is drawn once for each blend mode.
    frame.calls = {
        DrawCall{RenderPass::Shadow, Geometry::DynamicLit, BlendMode::Opaque, 0, 6},
        DrawCall{RenderPass::Opaque, Geometry::DynamicLit, BlendMode::Opaque, 0, 6},
        DrawCall{RenderPass::Opaque, Geometry::StaticLit, BlendMode::Opaque, 0, 6},
        DrawCall{RenderPass::Blended, Geometry::Blended, BlendMode::Alpha, 0, 3},
        DrawCall{RenderPass::Blended, Geometry::Blended, BlendMode::Additive, 0, 3},
        DrawCall{RenderPass::Interface, Geometry::Interface, BlendMode::Alpha, 0, 6},
    };
    // The speck stands in for the scenery too, until the real scenery is uploaded.
    frame.staticVertices = &frame.litVertices;
    frame.staticIndices = &frame.litIndices;
    // One above the stored revision, so Render sees a change and uploads the speck into the
    // scenery stream.
    frame.staticRevision = _gl->sceneryRevision + 1;
    const uint64_t sceneryRevision = _gl->sceneryRevision;
    // Saved and put back after Render, so the warm-up frame is not counted in the statistics.
    const RenderStats stats = _stats;
    Render(frame);
    _stats = stats;
    // With the old revision back, the game's first scenery differs from it and is uploaded over
    // the speck.
    _gl->sceneryRevision = sceneryRevision;
    // The interface buffer must not pass for a list of the game's.
    _gl->interfaceList = nullptr;
    // Hands the commands to the driver now, without waiting for them to complete.
    glFlush();
}

// Blocks until the GPU has completed everything issued so far, unlike Flush, which only sends it
// on its way.
void GlRenderBackend::Finish() {
    glFinish();
}

void GlRenderBackend::Flush() {
    glFlush();
}

// glGetString returns null when it fails, for example without a current context. Building a string
// from null is undefined, so "?" takes its place.
std::string GlRenderBackend::DriverName() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + " / " +
           (renderer != nullptr ? renderer : "?");
}

// Stops at the first failure and returns false, with `error` naming the stage in front of the
// driver's text, as in "lit shader: vertex shader: ...". What was created by then stays in State
// for the destructor to delete.
bool GlRenderBackend::Init(std::string& error) {
    _gl = std::make_unique<State>();
    State& gl = *_gl;
    if (!gl.lit.Link(true, error) || !gl.plain.Link(false, error)) {
        error = "lit shader: " + error;
        return false;
    }
    gl.depth = Link(kDepthVertex, kDepthFragment, error);
    if (gl.depth == 0) {
        error = "shadow shader: " + error;
        return false;
    }
    gl.blend = Link(kBlendVertex, kBlendFragment, error);
    if (gl.blend == 0) {
        error = "particle shader: " + error;
        return false;
    }
    gl.interface = Link(kInterfaceVertex, kInterfaceFragment, error);
    if (gl.interface == 0) {
        error = "interface shader: " + error;
        return false;
    }
    // Locations are fixed by linking, so they are looked up here once and not in every frame.
    gl.blendViewProjection = glGetUniformLocation(gl.blend, "u_viewProjection");
    gl.blendAdditive = glGetUniformLocation(gl.blend, "u_additive");
    gl.depthShadowMatrix = glGetUniformLocation(gl.depth, "u_shadowMatrix");
    gl.interfaceAtlas = glGetUniformLocation(gl.interface, "u_atlas");
    gl.interfaceScreenSize = glGetUniformLocation(gl.interface, "u_screen");
    gl.scenery.Create();
    gl.dynamic.Create();
    gl.blended.Create();
    gl.quads.Create();
    // A vertex array records the attribute pointers, the buffer each one reads and the index
    // buffer. After this, binding the vertex array is enough to draw from a stream.
    for (Stream* stream : {&gl.scenery, &gl.dynamic}) {
        glBindVertexArray(stream->vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream->vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, stream->ibo);
        LitLayout();
    }
    glBindVertexArray(gl.blended.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.blended.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.blended.ibo);
    BlendLayout();
    glBindVertexArray(gl.quads.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.quads.vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gl.quads.ibo);
    InterfaceLayout();
    // Unbound so that a later index buffer binding cannot change the last stream by accident.
    glBindVertexArray(0);

    // The shadow map: depth only, compared in the shader with bilinear filtering. The
    // scenery's shadows have a map of their own, copied into it before what moves is added.
    // Sixteen bits of depth part the light's 139 m into steps of 2 mm, far below the depth
    // bias, and are half the bytes to read at every filtered compare.
    for (auto [texture, fbo] : {std::pair{&gl.shadowTexture, &gl.shadowFbo},
                                std::pair{&gl.sceneryShadowTexture, &gl.sceneryShadowFbo}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        // Both maps must keep the same size and depth format: Render copies one into the other
        // with a depth blit, and GL rejects that when the formats differ.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, _settings.shadowMapSize,
                     _settings.shadowMapSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A sampler2DShadow needs the compare mode. A read then gives 1 where the point's depth is
        // at most the stored one, meaning lit, and 0 where something nearer the light is in front.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *texture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so colour output and colour reads are switched off for
        // this framebuffer.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The grime laid over dirty cars.
    const std::vector<uint8_t> grime = GrimeTexture(128);
    glGenTextures(1, &gl.dirtTexture);
    glBindTexture(GL_TEXTURE_2D, gl.dirtTexture);
    // Rows are one byte per texel with no padding, while GL assumes rows aligned to 4 bytes by
    // default.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 128, 128, 0, GL_RED, GL_UNSIGNED_BYTE, grime.data());
    // The default minifying filter wants mipmaps. None are made here, and without this setting the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The lit vertex shader takes grime coordinates from world positions, which run far outside
    // 0..1. Along x the pattern repeats about every 1.8 units, which is 1 / 0.55.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenTextures(1, &gl.atlasTexture);
    glBindTexture(GL_TEXTURE_2D, gl.atlasTexture);
    // A single texel keeps the texture complete until UploadInterface replaces it with a glyph
    // atlas.
    const uint8_t blank = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The comma expression fills in `error` and yields false, so the text is set only if some GL
    // call since the last check failed.
    return glGetError() == GL_NO_ERROR || (error = "GL error while setting up", false);
}

// Calls must come grouped as shadow, opaque, blended, interface. The shadow state is set up once,
// at the first shadow call. The blended pass turns culling off and the interface pass turns depth
// testing off as well, and neither comes back on until the end of the frame. Index ranges refer to
// the frame's own buffers, or to the scenery's for static geometry.
void GlRenderBackend::Render(const FrameData& frame) {
    State& gl = *_gl;
    // The frame count runs on while the other figures start again from zero.
    const int frames = _stats.frames + 1;
    _stats = RenderStats{};
    _stats.frames = frames;
    _stats.stateChanges = CountStateChanges(frame.calls);

    // Uploads: the scenery when it changed, the moving geometry every frame.
    if (frame.staticVertices != nullptr && frame.staticRevision != gl.sceneryRevision) {
        // When static vertices are given, static indices must be too: both are read here.
        gl.sceneryRevision = frame.staticRevision;
        gl.scenery.Upload(frame.staticVertices->data(),
                          frame.staticVertices->size() * sizeof(LitVertex),
                          frame.staticIndices->data(), frame.staticIndices->size(), GL_STATIC_DRAW);
    }
    gl.dynamic.Upload(frame.litVertices.data(), frame.litVertices.size() * sizeof(LitVertex),
                      frame.litIndices.data(), frame.litIndices.size(), GL_DYNAMIC_DRAW);
    gl.blended.Upload(frame.blendVertices.data(), frame.blendVertices.size() * sizeof(BlendVertex),
                      frame.blendIndices.data(), frame.blendIndices.size(), GL_DYNAMIC_DRAW);

    // The target: the own framebuffer off screen, else the window's.
    const glm::ivec2 viewport = glm::max(frame.viewport, glm::ivec2(1));
    // The storage is made anew when the viewport changes size; the three names are created once
    // and reused.
    if (_settings.offscreen && gl.fboSize != viewport) {
        if (gl.fbo == 0) {
            glGenFramebuffers(1, &gl.fbo);
            glGenRenderbuffers(1, &gl.colorBuffer);
            glGenRenderbuffers(1, &gl.depthBuffer);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, gl.colorBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, viewport.x, viewport.y);
        glBindRenderbuffer(GL_RENDERBUFFER, gl.depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, viewport.x, viewport.y);
        glBindFramebuffer(GL_FRAMEBUFFER, gl.fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  gl.colorBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  gl.depthBuffer);
        gl.fboSize = viewport;
    }
    // Set before the draw loop, because UploadInterface scales the quads by it.
    gl.lastViewport = viewport;

    // Carries clip-space +z, the direction into the screen, back to world space. With an
    // orthographic projection this is the way the camera looks at every pixel, so one direction
    // serves the whole frame.
    const glm::vec3 viewDirection =
        glm::normalize(glm::vec3(glm::inverse(frame.viewProjection) * glm::vec4(0, 0, 1, 0)));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A view that mirrors (the game camera keeps +x to the right of the screen) turns the
    // winding around; the faces that point at the camera stay the ones drawn.
    auto frontFace = [](const glm::mat4& viewProjection) {
        // A usual OpenGL projection flips z, which makes the determinant negative for an ordinary
        // camera: counter-clockwise stays front. A mirroring view makes it positive, and the same
        // triangles then appear clockwise.
        return glm::determinant(glm::mat3(viewProjection)) > 0.0f ? GL_CW : GL_CCW;
    };

    bool shadowCleared = false;
    bool mainCleared = false;
    RenderPass pass = RenderPass::Shadow;
    // Binds the main target at each pass change but clears it only the first time in a frame, so
    // later passes draw over earlier ones.
    auto bindMain = [&]() {
        glBindFramebuffer(GL_FRAMEBUFFER, _settings.offscreen ? gl.fbo : 0);
        glViewport(0, 0, viewport.x, viewport.y);
        if (!mainCleared) {
            // glClear obeys the depth mask; with writes left off, the old depths would stay.
            glDepthMask(GL_TRUE);
            glClearColor(frame.clearColor.x, frame.clearColor.y, frame.clearColor.z, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            mainCleared = true;
        }
    };
    // Covers every Geometry value. The draw lambda uses the result unchecked, so a new value needs
    // a case and a stream here.
    auto streamOf = [&](Geometry geometry) -> Stream* {
        switch (geometry) {
            case Geometry::StaticLit:
                return &gl.scenery;
            case Geometry::DynamicLit:
                return &gl.dynamic;
            case Geometry::Blended:
                return &gl.blended;
            case Geometry::Interface:
                return &gl.quads;
        }
        return nullptr;
    };

    // The sum of the directions to the light and to the eye. lightDirection must have unit length,
    // or the result leans towards one of the two.
    const glm::vec3 halfway = glm::normalize(-frame.lightDirection - viewDirection);
    const LitProgram* litInUse = nullptr;
    // Uniforms belong to a program, so the frame's values are sent again when the other lit
    // program takes over. Consecutive calls with the same program skip all of it.
    auto useLit = [&](const LitProgram& program) {
        if (litInUse == &program) {
            return;
        }
        litInUse = &program;
        glUseProgram(program.id);
        glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE,
                           glm::value_ptr(frame.viewProjection));
        // Shadow coordinates run 0..1 in the shader; the matrix gives -1..1.
        glUniformMatrix4fv(program.shadowMatrix, 1, GL_FALSE,
                           glm::value_ptr(frame.shadowViewProjection));
        glUniform3fv(program.lightDirection, 1, glm::value_ptr(frame.lightDirection));
        glUniform3fv(program.lightColor, 1, glm::value_ptr(frame.lightColor));
        glUniform3fv(program.sky, 1, glm::value_ptr(frame.skyColor));
        glUniform3fv(program.ground, 1, glm::value_ptr(frame.groundColor));
        glUniform3fv(program.halfway, 1, glm::value_ptr(halfway));
        glUniform4fv(program.dirtColor, 1, glm::value_ptr(frame.dirtColor));
        glUniform1f(program.shadowStrength, frame.shadowStrength);
        // Shadows are read only if this frame prepared the map; otherwise the texture would still
        // hold an earlier frame's depths.
        glUniform1i(program.shadows, frame.shadows && shadowCleared);
        // Texture units, not texture names: the shadow map is bound to unit 0 and the grime to
        // unit 1 when the opaque pass begins.
        glUniform1i(program.shadowMap, 0);
        glUniform1i(program.dirt, 1);
    };
    auto draw = [&](const DrawCall& call) {
        Stream* stream = streamOf(call.geometry);
        glBindVertexArray(stream->vao);
        // With an index buffer bound, the last argument is an offset in bytes: firstIndex 6
        // becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(call.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<uintptr_t>(call.firstIndex) * sizeof(uint32_t)));
        ++_stats.drawCalls;
        _stats.triangles += call.indexCount / 3;
    };
    // Sets the state for drawing depth from the light but does not clear, because the caller
    // either clears or copies the scenery's map in.
    auto beginDepth = [&](GLuint fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, _settings.shadowMapSize, _settings.shadowMapSize);
        glDepthMask(GL_TRUE);
        glUseProgram(gl.depth);
        glUniformMatrix4fv(gl.depthShadowMatrix, 1, GL_FALSE,
                           glm::value_ptr(frame.shadowViewProjection));
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes stored depths away from the light, more so on sloped faces. Together with the
        // bias in the lit shader this keeps lit faces free of shadow speckles.
        glPolygonOffset(1.5f, 3.0f);
        glFrontFace(frontFace(frame.shadowViewProjection));
        glDisable(GL_BLEND);
    };
    // The scenery's shadows stay while the light's view of them does (the camera at rest): its
    // map is drawn again only then, and each frame starts from a copy of it.
    const auto sceneryShadow =
        std::find_if(frame.calls.begin(), frame.calls.end(), [](const DrawCall& call) {
            // Finds the first such call only, while the loop below skips all static shadow calls
            // as already copied. The scenery's shadow must therefore come as one range.
            return call.pass == RenderPass::Shadow && call.geometry == Geometry::StaticLit &&
                   call.indexCount > 0;
        });
    const bool sceneryShadowShown = sceneryShadow != frame.calls.end();
    // This runs after the uploads, so scenery that changed this frame already has its new revision
    // here and its shadows are redrawn at once.
    if (sceneryShadowShown &&
        (!gl.sceneryShadowDrawn || !SameView(gl.sceneryShadowMatrix, frame.shadowViewProjection) ||
         gl.sceneryShadowRevision != gl.sceneryRevision ||
         gl.sceneryShadowFirst != sceneryShadow->firstIndex ||
         gl.sceneryShadowCount != sceneryShadow->indexCount)) {
        beginDepth(gl.sceneryShadowFbo);
        glClear(GL_DEPTH_BUFFER_BIT);
        draw(*sceneryShadow);
        gl.sceneryShadowDrawn = true;
        // The view the map was really drawn with. It is not updated on frames that reuse the map,
        // which gives SameView a fixed reference.
        gl.sceneryShadowMatrix = frame.shadowViewProjection;
        gl.sceneryShadowRevision = gl.sceneryRevision;
        gl.sceneryShadowFirst = sceneryShadow->firstIndex;
        gl.sceneryShadowCount = sceneryShadow->indexCount;
    }

    for (const DrawCall& call : frame.calls) {
        // Skipped before any state is touched, so a pass with nothing to draw costs no setup.
        if (call.indexCount == 0) {
            continue;
        }
        if (call.pass == RenderPass::Shadow) {
            // The first shadow call prepares the map: a copy of the scenery's depths, or an empty
            // map if the frame has no scenery shadow. Later calls add to it.
            if (!shadowCleared) {
                beginDepth(gl.shadowFbo);
                if (sceneryShadowShown) {
                    const GLint side = _settings.shadowMapSize;
                    // Changes the read side only; beginDepth left the shadow map bound for
                    // drawing, so the copy goes from the scenery's map into it. GL allows only
                    // nearest filtering when depth is copied.
                    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.sceneryShadowFbo);
                    glBlitFramebuffer(0, 0, side, side, 0, 0, side, side, GL_DEPTH_BUFFER_BIT,
                                      GL_NEAREST);
                    // Makes the shadow map both read and draw target again after the copy.
                    glBindFramebuffer(GL_FRAMEBUFFER, gl.shadowFbo);
                } else {
                    glClear(GL_DEPTH_BUFFER_BIT);
                }
                shadowCleared = true;
            }
            if (call.geometry == Geometry::StaticLit) {
                continue;  // in the copy
            }
        } else if (call.pass != pass || !mainCleared) {
            // Leaves the shadow state: with the offset still on, the main picture's depths would
            // be shifted, and the camera's view may need the other winding than the light's.
            glDisable(GL_POLYGON_OFFSET_FILL);
            glFrontFace(frontFace(frame.viewProjection));
            bindMain();
            if (call.pass == RenderPass::Opaque) {
                // The shadow map may be sampled from here on, since bindMain has just replaced it
                // as the draw target.
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, gl.shadowTexture);
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, gl.dirtTexture);
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
                // Forces useLit to bind its program and send the uniforms, because the shadow pass
                // may have left another program in use.
                litInUse = nullptr;
            } else if (call.pass == RenderPass::Blended) {
                glUseProgram(gl.blend);
                glUniformMatrix4fv(gl.blendViewProjection, 1, GL_FALSE,
                                   glm::value_ptr(frame.viewProjection));
                glEnable(GL_BLEND);
                // The shader outputs premultiplied colour. An alpha quad with alpha 0.5 keeps half
                // of what lies behind it; an additive one outputs alpha 0, keeps all of it and
                // adds its colour on top.
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                // Blended quads are still tested against the opaque depths but write none, so they
                // do not cut holes in one another; among themselves the draw order decides.
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
            } else if (call.pass == RenderPass::Interface) {
                glUseProgram(gl.interface);
                // The viewport and not the list's screen, since UploadInterface has already scaled
                // the positions to the viewport.
                glUniform2f(gl.interfaceScreenSize, static_cast<float>(viewport.x),
                            static_cast<float>(viewport.y));
                glActiveTexture(GL_TEXTURE0);
                glBindTexture(GL_TEXTURE_2D, gl.atlasTexture);
                glUniform1i(gl.interfaceAtlas, 0);
                glEnable(GL_BLEND);
                // The interface shader outputs colour not multiplied by alpha, so the source
                // factor differs from the blended pass.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                // Without the depth test the interface lies over the scene, and later quads lie
                // over earlier ones.
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_CULL_FACE);
                glDepthMask(GL_FALSE);
            }
            pass = call.pass;
        }
        if (call.pass == RenderPass::Opaque) {
            useLit(call.geometry == Geometry::StaticLit ? gl.plain : gl.lit);
        }
        if (call.pass == RenderPass::Blended) {
            // Set for each call, because alpha and additive calls can alternate within the pass
            // while program and blend function stay the same.
            glUniform1f(gl.blendAdditive, call.blend == BlendMode::Additive ? 1.0f : 0.0f);
        }
        if (call.geometry == Geometry::Interface) {
            // Must come before the draw, which reads the quads from the buffer filled here. A
            // frame with an interface call must therefore have a non-null `interface`.
            UploadInterface(frame);
        }
        draw(call);
    }
    // A frame without anything to draw in the main passes still gets its target bound and cleared.
    if (!mainCleared) {
        bindMain();
    }
    // Puts back the state that the passes changed, so the next frame does not depend on which pass
    // came last.
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    if (frame.interface != nullptr) {
        // Counts the quads of the list, whether or not a call drew them.
        _stats.interfaceQuads = static_cast<int>(frame.interface->quads.size());
    }
}

// Brings the glyph atlas and the quads up to date, each behind its own check. It relies on Render
// having set lastViewport and made texture unit 0 active.
void GlRenderBackend::UploadInterface(const FrameData& frame) {
    State& gl = *_gl;
    const ui::DrawList& list = *frame.interface;
    if (frame.glyphAtlas != nullptr &&
        (frame.glyphAtlas != gl.atlas || frame.glyphAtlas->version != gl.atlasVersion)) {
        const ui::GlyphAtlas& atlas = *frame.glyphAtlas;
        // Recorded before the size check, so an atlas without usable pixels is not looked at again
        // until its version changes.
        gl.atlas = frame.glyphAtlas;
        gl.atlasVersion = atlas.version;
        // GL reads width times height bytes from the pointer, so a shorter pixel array must not
        // get through.
        if (atlas.width > 0 && atlas.height > 0 &&
            atlas.pixels.size() >= static_cast<size_t>(atlas.width) * atlas.height) {
            glBindTexture(GL_TEXTURE_2D, gl.atlasTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Specifies the whole texture again, which lets the atlas change size; the filter and
            // wrap settings from Init stay with the texture.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width, atlas.height, 0, GL_RED,
                         GL_UNSIGNED_BYTE, atlas.pixels.data());
        }
    }
    const glm::ivec2 screen(list.screenWidth, list.screenHeight);
    // A list is recognised by address and version, so code that edits the quads in place has to
    // change the version for the edit to show.
    if (&list == gl.interfaceList && list.version == gl.interfaceVersion &&
        screen == gl.interfaceScreen) {
        return;  // the same quads as last frame are still in the buffer
    }
    gl.interfaceList = &list;
    gl.interfaceVersion = list.version;
    gl.interfaceScreen = screen;
    gl.interfaceVertices.clear();
    gl.interfaceIndices.clear();
    // The quads are placed on the interface's screen; the frame may be drawn at another size.
    const glm::vec2 scale =
        list.screenWidth > 0 && list.screenHeight > 0
            ? glm::vec2(gl.lastViewport) / glm::vec2(static_cast<float>(list.screenWidth),
                                                     static_cast<float>(list.screenHeight))
            : glm::vec2(1.0f);
    // A list laid out for 1080 x 1920 and drawn at 540 x 960 has a scale of 0.5, so a corner at x
    // = 200 lands on pixel 100. A list without a screen size is taken as already in pixels.
    for (const ui::UiQuad& q : list.quads) {
        // Index of the quad's first vertex. The third quad starts at 8, so its triangles are 8, 9,
        // 10 and 8, 10, 11.
        const auto base = static_cast<uint32_t>(gl.interfaceVertices.size());
        const glm::vec2 local[4] = {{0, 0}, {q.size.x, 0}, {q.size.x, q.size.y}, {0, q.size.y}};
        // Atlas v runs down its rows; corners[0] is the lower left.
        const glm::vec2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                                 {q.uvMax.x, q.uvMin.y},
                                 {q.uvMax.x, q.uvMax.y},
                                 {q.uvMin.x, q.uvMax.y}};
        // A clip with neither width nor height means no clipping, and becomes a rectangle far
        // larger than the screen so the shader needs no special case. If just one of them is zero,
        // the clip still applies.
        const glm::vec4 clip = q.clip.width > 0.0f || q.clip.height > 0.0f
                                   ? glm::vec4(q.clip.x * scale.x, q.clip.y * scale.y,
                                               q.clip.width * scale.x, q.clip.height * scale.y)
                                   : glm::vec4(-1e6f, -1e6f, 2e6f, 2e6f);
        for (int c = 0; c < 4; ++c) {
            InterfaceVertex v{};
            v.position = q.corners[c] * scale;
            v.local = local[c];
            v.color = PackColor(q.color);
            v.outline = PackColor(q.outlineColor);
            v.size = glm::vec4(q.size, q.radius, q.thickness);
            // The enums travel as floats and the shader sorts them with thresholds halfway between
            // whole numbers, so their numeric order must match its branches. The fill amount is a
            // fraction: 0.25 on a horizontal fill 200 wide keeps the first 50 units.
            v.shape = glm::vec4(static_cast<float>(q.kind), static_cast<float>(q.shape),
                                static_cast<float>(q.fillMethod), q.fillAmount);
            // The glyph measures are scaled by height alone. The last value packs two things:
            // origin 2 filled clockwise is sent as 6, and the shader gets 2 back from the
            // remainder by 4 and the direction from being at least 4. Origins must therefore stay
            // within 0 to 3.
            v.glyph = glm::vec4(q.sdfScale * scale.y, q.weight * scale.y, q.outlineWidth * scale.y,
                                static_cast<float>(q.fillOrigin) + (q.fillClockwise ? 4.0f : 0.0f));
            v.clip = clip;
            v.uv = uv[c];
            gl.interfaceVertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            gl.interfaceIndices.push_back(base + i);
        }
    }
    gl.quads.Upload(gl.interfaceVertices.data(),
                    gl.interfaceVertices.size() * sizeof(InterfaceVertex),
                    gl.interfaceIndices.data(), gl.interfaceIndices.size(), GL_DYNAMIC_DRAW);
}

// Copies the last rendered frame into `out` as RGBA. Returns false, leaving `out` untouched, if
// nothing has been rendered or GL reports an error.
bool GlRenderBackend::ReadPixels(Image& out) {
    if (!_gl || _gl->lastViewport.x <= 0) {
        return false;
    }
    const glm::ivec2 size = _gl->lastViewport;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _settings.offscreen ? _gl->fbo : 0);
    if (!_settings.offscreen) {
        // On screen the picture is read from the back buffer, so this has to run before the
        // buffers are swapped; afterwards its contents are not guaranteed.
        glReadBuffer(GL_BACK);
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The factors are widened before multiplying, so the byte count is not worked out in int.
    std::vector<uint8_t> rows(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
    glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL keeps an error flag until it is asked for, so an error from an earlier call also ends up
    // here.
    if (glGetError() != GL_NO_ERROR) {
        return false;
    }
    // GL reads bottom row first; pictures are stored top row first.
    out.width = size.x;
    out.height = size.y;
    out.pixels.resize(rows.size());
    const size_t stride = static_cast<size_t>(size.x) * 4;
    for (int y = 0; y < size.y; ++y) {
        // Row y goes to row height - 1 - y: in a picture 4 rows high, GL's row 0 becomes row 3.
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * stride),
                    stride,
                    out.pixels.begin() +
                        static_cast<std::ptrdiff_t>(static_cast<size_t>(size.y - 1 - y) * stride));
    }
    // Blending leaves varying alpha in the target, which would make parts of the saved picture
    // see-through. Every fourth byte, starting at 3, is an alpha and is made opaque.
    for (size_t i = 3; i < out.pixels.size(); i += 4) {
        out.pixels[i] = 255;
    }
    return true;
}

}  // namespace carlot::platform

/*
 * Builds each primitive shape with MeshBuilder and checks the geometry that comes out: winding,
 * normals, size, appending and packed colours. A table of named build functions is run through
 * several transforms, and one shared helper judges each resulting mesh. The colour tests fix the
 * byte order and rounding that the vertex colours rely on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/mesh.h"

/* The primitive shapes the models are made of. */
namespace carlot::platform {
namespace {

// One row of the shape table. The transform is left to the caller, so the same row can be built in
// any frame, and the name ends up in the failure message.
struct ShapeCase {
    std::string name;
    std::function<void(MeshBuilder&, const glm::mat4&)> build;
};

std::vector<ShapeCase> Shapes() {
    // The lambdas capture by value because they outlive this function's locals.
    const PackedColor red = PackColor({1, 0, 0, 1});
    return {
        {"rounded box",
         [=](MeshBuilder& b, const glm::mat4& m) {
             b.RoundedBox({1.2f, 0.5f, 2.2f}, 0.15f, m, red, 16);
         }},
        {"sharp box",
         [=](MeshBuilder& b, const glm::mat4& m) {
             b.RoundedBox({1.0f, 2.0f, 3.0f}, 0.0f, m, red);
         }},
        {"fully round box",
         [=](MeshBuilder& b, const glm::mat4& m) {
             // The radius is half of each side, so no flat part is left between the rounded
             // corners.
             b.RoundedBox({1.0f, 1.0f, 1.0f}, 0.5f, m, red, 16);
         }},
        {"cylinder",
         [=](MeshBuilder& b, const glm::mat4& m) { b.Cylinder(0.3f, 0.3f, 0.2f, m, red); }},
        {"cone", [=](MeshBuilder& b, const glm::mat4& m) { b.Cylinder(0.5f, 0.0f, 1.0f, m, red); }},
        {"wedge",
         [=](MeshBuilder& b, const glm::mat4& m) {
             b.Wedge({1, 0.5f, 1}, 0.3f, m, red);
         }},
        {"capsule", [=](MeshBuilder& b, const glm::mat4& m) { b.Capsule(0.25f, 0.6f, m, red); }},
        {"sphere", [=](MeshBuilder& b, const glm::mat4& m) { b.Sphere(0.4f, m, red); }},
        {"torus", [=](MeshBuilder& b, const glm::mat4& m) { b.Torus(0.5f, 0.1f, m, red); }},
        {"plane", [=](MeshBuilder& b, const glm::mat4& m) { b.Plane(2.0f, 3.0f, m, red); }},
    };
}

/* Every triangle faces the way its corners' normals point (so culling keeps the outside) and
   no triangle is degenerate beyond a sliver at a pole. */
void ExpectOutwardWinding(const MeshData& mesh, const std::string& what) {
    // A failed ASSERT leaves only this helper; the calling test goes on with its next shape.
    ASSERT_FALSE(mesh.indices.empty()) << what;
    ASSERT_EQ(mesh.indices.size() % 3, 0u) << what;
    int inward = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices.at(mesh.indices[i]);
        const Vertex& b = mesh.vertices.at(mesh.indices[i + 1]);
        const Vertex& c = mesh.vertices.at(mesh.indices[i + 2]);
        // With counter-clockwise corners the cross product points out of the front of the
        // triangle, and its length is twice the area.
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-9f) {
            continue;  // the collapsed triangles at a sphere's pole
        }
        // The sum of the corner normals stands for the outward direction, which also works on
        // curved shapes where the three differ. Zero counts as inward too.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) {
            ++inward;
        }
    }
    EXPECT_EQ(inward, 0) << what;
    for (const Vertex& v : mesh.vertices) {
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f) << what;
    }
}

TEST(RenderMeshTest, EveryShapeFacesOutwardPlacedTurnedAndMirrored) {
    glm::mat4 turned = glm::rotate(glm::translate(glm::mat4(1.0f), {3, 1, -2}), 0.7f,
                                   glm::normalize(glm::vec3(1, 2, 0.5f)));
    // The mirrored frame has a negative determinant, which reverses the winding unless the builder
    // swaps corners to make up for it. The last frame scales unevenly, so normals that were merely
    // multiplied by the matrix would lose their unit length and their right angle to the surface.
    const glm::mat4 frames[] = {glm::mat4(1.0f), turned,
                                glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f)),
                                glm::scale(turned, glm::vec3(2.0f, 0.5f, 1.0f))};
    for (const ShapeCase& shape : Shapes()) {
        for (size_t f = 0; f < std::size(frames); ++f) {
            MeshData mesh;
            MeshBuilder builder(mesh);
            shape.build(builder, frames[f]);
            ExpectOutwardWinding(mesh, shape.name + " in frame " + std::to_string(f));
        }
    }
}

TEST(RenderMeshTest, RoundedBoxKeepsItsSizeAndRoundsItsCorners) {
    MeshData mesh;
    MeshBuilder(mesh).RoundedBox({2.0f, 1.0f, 4.0f}, 0.25f, glm::mat4(1.0f), 0xffffffffu, 16);
    glm::vec3 lo;
    glm::vec3 hi;
    mesh.Bounds(lo, hi);
    EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 4.0f, 1e-4f);
    // No corner of a rounded box reaches the sharp box's corner.
    for (const Vertex& v : mesh.vertices) {
        // The offset from the corner of the inner box, which is half the size less the radius: 2/2
        // - 0.25 = 0.75, 1/2 - 0.25 = 0.25, 4/2 - 0.25 = 1.75. Where all three parts are positive,
        // the vertex belongs to a rounded corner and must lie within the radius. A sharp corner
        // would be about 0.43 away.
        const glm::vec3 d = glm::abs(v.position) - glm::vec3(0.75f, 0.25f, 1.75f);
        if (d.x > 0.0f && d.y > 0.0f && d.z > 0.0f) {
            EXPECT_LE(glm::length(d), 0.25f + 1e-4f);
        }
    }
}

TEST(RenderMeshTest, AppendMovesCornersAndTurnsNormalsWithTheTransform) {
    MeshData part;
    MeshBuilder(part).Plane(1.0f, 1.0f, glm::mat4(1.0f), 0xff0000ffu);
    MeshData whole;
    // The right-hand factor acts first: the plane is turned about x, which takes its normal from
    // +y to +z, and then lifted by 2. The lift lies within the turned plane, so z stays 0.
    whole.Append(part, glm::translate(glm::mat4(1.0f), {0, 2, 0}) *
                           glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), {1, 0, 0}));
    ASSERT_EQ(whole.vertices.size(), 4u);
    for (const Vertex& v : whole.vertices) {
        EXPECT_NEAR(v.position.z, 0.0f, 1e-5f);
        EXPECT_NEAR(v.normal.z, 1.0f, 1e-5f);
        EXPECT_EQ(v.color, 0xff0000ffu);
    }
    ExpectOutwardWinding(whole, "appended plane");
}

TEST(RenderMeshTest, ColoursPackIntoTheBytesTheGpuReads) {
    // Red sits in the lowest byte and alpha in the highest: ff, 80, 00, ff from red to alpha reads
    // 0xff0080ff.
    EXPECT_EQ(PackColor({1.0f, 128.0f / 255.0f, 0.0f, 1.0f}), 0xff0080ffu);
    // Channels are clamped to 0..1 before scaling, so 2 gives ff and -1 gives 00. The 0.5 becomes
    // 127.5 and rounds up to 0x80.
    EXPECT_EQ(PackColor({2.0f, -1.0f, 0.5f, 0.0f}), 0x008000ffu);
    EXPECT_EQ(PackColor(UnpackColor(0x12345678u)), 0x12345678u);
}

}  // namespace
}  // namespace carlot::platform

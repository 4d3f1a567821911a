#include <gtest/gtest.h>

#include <string>

#include "platform/render/material.h"
#include "platform/render/model_library.h"

/* Models as data: palettes, parts, pivots, material slots and the meshes they make. */
namespace carlot::platform {
namespace {

Json Palette() {
    return Json::parse(R"({"slots": {"tyre": "#202020", "glass": "#80c0ff"},
                           "paints": {"white": "#ffffff", "red": "#ff0000"}})");
}

Json OneCar() {
    return Json::parse(R"({"models": [{"name": "toy", "paint": "white", "parts": [
        {"name": "car", "pivot": [0, 0, 0], "shapes": [
            {"shape": "roundedBox", "size": [1, 0.5, 2], "radius": 0.1, "at": [0, 0.5, 0],
             "slot": "paint"},
            {"shape": "wedge", "size": [0.9, 0.3, 0.6], "at": [0, 0.9, 0.2], "slot": "glass"}]},
        {"name": "wheel", "pivot": [0.5, 0.3, 0.7], "shapes": [
            {"shape": "cylinder", "radius": 0.3, "height": 0.2, "at": [0.5, 0.3, 0.7],
             "turn": [0, 0, 90], "slot": "tyre"}]}]}]})");
}

void Load(ModelLibrary& library) {
    std::string error;
    EXPECT_TRUE(library.LoadPalette(Palette(), "palette.json", error)) << error;
    EXPECT_TRUE(library.LoadModels(OneCar(), "toy.json", error)) << error;
}

TEST(ModelLibraryTest, ModelsMakeWholePartAndPaintMeshes) {
    ModelLibrary library;
    Load(library);
    EXPECT_EQ(library.MeshNames(), (std::vector<std::string>{"toy", "toy_car", "toy_car_red",
                                                             "toy_car_white", "toy_wheel"}));
    EXPECT_EQ(library.BuiltCount(), 0u);  // built on first use
    const MeshData* red = library.Get(library.Resolve("toy_car_red"));
    const MeshData* white = library.Get(library.Resolve("toy_car"));
    ASSERT_NE(red, nullptr);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(library.BuiltCount(), 2u);
    // The painted shape takes the paint; the glass keeps its slot colour.
    EXPECT_EQ(red->vertices.front().color, PackColor({1, 0, 0, 1}));
    EXPECT_EQ(white->vertices.front().color, PackColor({1, 1, 1, 1}));
    EXPECT_EQ(red->vertices.back().color, PackColor(*library.Paint("glass")));
    EXPECT_EQ(library.Resolve("toy_wheel_red"), kNoMesh);  // the wheel is not painted
}

TEST(ModelLibraryTest, APartIsBuiltAroundItsPivotAndTheWholeModelWhereAuthored) {
    ModelLibrary library;
    Load(library);
    EXPECT_EQ(library.Pivot("toy", "wheel"), glm::vec3(0.5f, 0.3f, 0.7f));
    EXPECT_FALSE(library.Pivot("toy", "door"));
    glm::vec3 lo;
    glm::vec3 hi;
    library.Get(library.Resolve("toy_wheel"))->Bounds(lo, hi);
    EXPECT_NEAR((lo.x + hi.x) * 0.5f, 0.0f, 1e-4f);  // centred on its axle
    EXPECT_NEAR((lo.y + hi.y) * 0.5f, 0.0f, 1e-4f);
    EXPECT_NEAR(hi.x - lo.x, 0.2f, 1e-4f);  // the cylinder lies along x
    library.Get(library.Resolve("toy"))->Bounds(lo, hi);
    EXPECT_NEAR(hi.x, 0.6f, 1e-4f);  // the wheel sticks out where it was placed
    EXPECT_GT(library.Radius(library.Resolve("toy")), 1.0f);
}

TEST(ModelLibraryTest, AShadowStandInCoversItsMeshWithFewerTriangles) {
    const std::string cases[] = {
        R"("shape": "roundedBox", "size": [1.2, 0.5, 2.2], "radius": 0.15)",
        R"("shape": "roundedBox", "size": [0.4, 0.4, 0.4], "radius": 0.2, "segments": 24)",
        R"("shape": "cylinder", "radius": 0.3, "height": 0.2, "turn": [0, 0, 90])",
        R"("shape": "cylinder", "radius": 0.05, "radiusTop": 0.0, "height": 0.2, "segments": 10)",
        R"("shape": "capsule", "radius": 0.25, "length": 0.6)",
        R"("shape": "sphere", "radius": 0.4, "segments": 16)",
        R"("shape": "torus", "radius": 0.5, "tube": 0.1, "turn": [90, 0, 0])",
    };
    for (const std::string& shape : cases) {
        SCOPED_TRACE(shape);
        ModelLibrary library;
        std::string error;
        ASSERT_TRUE(library.LoadPalette(Palette(), "palette.json", error)) << error;
        ASSERT_TRUE(library.LoadModels(
            Json::parse(R"({"models": [{"name": "m", "parts": [{"name": "p", "shapes": [{)" +
                        shape + R"(, "at": [0.5, 1, -2], "slot": "tyre"}]}]}]})"),
            "m.json", error))
            << error;
        const MeshId id = library.Resolve("m");
        const MeshData* mesh = library.Get(id);
        const MeshData* proxy = library.GetShadowProxy(id);
        ASSERT_NE(proxy, nullptr);
        ASSERT_NE(proxy, mesh);
        EXPECT_GT(proxy->TriangleCount(), 0u);
        EXPECT_LE(proxy->TriangleCount() * 10, mesh->TriangleCount() * 6);
        // Where the mesh is: inside its box and reaching close to each side of it.
        glm::vec3 lo;
        glm::vec3 hi;
        glm::vec3 proxyLo;
        glm::vec3 proxyHi;
        mesh->Bounds(lo, hi);
        proxy->Bounds(proxyLo, proxyHi);
        const glm::vec3 reach = (hi - lo) * 0.15f;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(proxyLo[axis], lo[axis] - 1e-4f) << axis;
            EXPECT_LE(proxyHi[axis], hi[axis] + 1e-4f) << axis;
            EXPECT_LE(proxyLo[axis], lo[axis] + reach[axis]) << axis;
            EXPECT_GE(proxyHi[axis], hi[axis] - reach[axis]) << axis;
        }
    }
    ModelLibrary library;
    EXPECT_EQ(library.GetShadowProxy(kNoMesh), nullptr);
}

TEST(ModelLibraryTest, ABadModelFileIsRefusedByNameAndAddsNothing) {
    struct Case {
        std::string what;
        std::string json;
        std::string error;
    };
    const std::string shape = R"("shapes": [{"shape": "sphere", "radius": 0.2, "slot": "tyre"}])";
    const Case cases[] = {
        {"unknown slot",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", "shapes": [
              {"shape": "sphere", "radius": 0.2, "slot": "chrom"}]}]}]})",
         "m.json: models[0] (bad).parts[0].shapes[0].slot: unknown material slot 'chrom'"},
        {"shape without slot",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", "shapes": [
              {"shape": "sphere", "radius": 0.2}]}]}]})",
         "m.json: models[0] (bad).parts[0].shapes[0].slot: every shape names its material slot"},
        {"part named twice",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", )" + shape + R"(},
              {"name": "car", )" +
             shape + R"(}]}]})",
         "m.json: models[0] (bad).parts[1].name: part 'car' is named twice"},
        {"part with a bad name",
         R"({"models": [{"name": "bad", "parts": [{"name": "Car Body", )" + shape + "}]}]}",
         "m.json: models[0] (bad).parts[0].name: expected a lower-case part name"},
        {"unknown shape",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", "shapes": [
              {"shape": "blob", "slot": "tyre"}]}]}]})",
         "m.json: models[0] (bad).parts[0].shapes[0].shape: unknown shape"},
        {"round shape without radius",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", "shapes": [
              {"shape": "cylinder", "height": 1, "slot": "tyre"}]}]}]})",
         "m.json: models[0] (bad).parts[0].shapes[0].radius: a round shape needs a radius above 0"},
        {"box without size",
         R"({"models": [{"name": "bad", "parts": [{"name": "car", "shapes": [
              {"shape": "box", "slot": "tyre"}]}]}]})",
         "m.json: models[0] (bad).parts[0].shapes[0].size: expected [x, y, z]"},
        {"model without parts", R"({"models": [{"name": "bad", "parts": []}]})",
         "m.json: models[0] (bad).parts: expected a list of parts"},
        {"mesh name made twice",
         R"({"models": [{"name": "toy", "parts": [{"name": "car", )" + shape + "}]}]}",
         "m.json: models[0]: the mesh name 'toy' is made twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelLibrary library;
        Load(library);
        const size_t before = library.MeshCount();
        std::string error;
        EXPECT_FALSE(library.LoadModels(Json::parse(c.json), "m.json", error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(library.MeshCount(), before);
    }
}

TEST(ModelLibraryTest, MaterialsReadTheirPropertiesAndRefuseUnknownOnes) {
    MaterialLibrary materials;
    std::string error;
    ASSERT_TRUE(materials.Load(Json::parse(R"({"materials": [
        {"name": "dirty", "_Color": "#806040", "_DirtyTexture": "grime", "_ShineSlider": -1}]})"),
                               "materials.json", error))
        << error;
    const MaterialPtr dirty = materials.Get("dirty");
    EXPECT_EQ(dirty->GetTexture("_DirtyTexture"), "grime");
    EXPECT_FLOAT_EQ(dirty->GetFloat("_ShineSlider"), -1.0f);
    EXPECT_NEAR(dirty->GetColor("_Color").x, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(materials.Get("missing"), materials.Default());
    EXPECT_FALSE(materials.Load(Json::parse(R"({"materials": [{"name": "x", "_Glow": 1}]})"),
                                "materials.json", error));
    EXPECT_EQ(error, "materials.json: materials[0]._Glow: unknown material property");
}

}  // namespace
}  // namespace carlot::platform

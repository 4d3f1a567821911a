/*
 * Renders small scenes into a NullRenderBackend and counts what reaches it: draw calls, triangles,
 * corners and uploads. RenderWorld sets up the scene, a palette, a crate model and a camera
 * looking straight down; the tests add objects, render, and read either the backend's figures or
 * the renderer's LastFrame. RenderFrame can be split into PrepareFrame, which fills that frame,
 * and SubmitFrame, which passes it on. The expected numbers rest on the crate's 12 triangles and
 * on a view 10 m wide, so changing either in the fixture changes many of them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/particles.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/scene.h"
#include "platform/ui/ui_system.h"

/* The renderer with the null backend: what a frame draws, batched and culled. */
namespace carlot::platform {
namespace {

struct RenderWorld {
    Scene scene;
    // Borrowed: the renderer owns the backend, so this pointer is good only as long as the
    // renderer lives.
    NullRenderBackend* backend = nullptr;
    std::unique_ptr<Renderer> renderer;
    Camera* camera = nullptr;

    RenderWorld() {
        scene.CreateObject("interface")->AddComponent<ui::UiSystem>()->SetScreen({540, 960});
        auto null = std::make_unique<NullRenderBackend>();
        // Taken before the move below, which leaves the unique_ptr empty.
        backend = null.get();
        renderer = std::make_unique<Renderer>(std::move(null));
        std::string error;
        // Defines the slot grey, which the crate's shape below refers to by name.
        EXPECT_TRUE(renderer->Models().LoadPalette(
            Json::parse(R"({"slots": {"grey": "#808080"}, "paints": {"red": "#ff0000"}})"),
            "palette", error));
        EXPECT_TRUE(renderer->Models().LoadModels(Json::parse(R"({"models": [
            {"name": "crate", "parts": [{"name": "body", "shapes": [
              {"shape": "box", "size": [1, 1, 1], "slot": "grey"}]}]}]})"),
                                                  "models", error))
            << error;
        // Looking straight down at the origin, 10 m across.
        GameObject* eye = scene.CreateObject("camera");
        eye->SetPosition({0, 30, 0});
        // A quarter turn about x takes the +z axis to -y, which is the direction the camera then
        // looks in.
        eye->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        camera = eye->AddComponent<Camera>();
        // This is half the view's height: 5 / 0.5625 is about 8.89, so the view is 17.8 m high
        // and, at 540 by 960, 10 m wide.
        camera->orthographicSize = 5.0f / (540.0f / 960.0f);
    }

    // The mesh name joins the model and its part with an underscore: model crate, part body.
    GameObject* Crate(glm::vec3 at) {
        GameObject* object = scene.CreateObject("crate");
        object->SetPosition(at);
        object->AddComponent<MeshFilter>("crate_body");
        object->AddComponent<MeshRenderer>();
        return object;
    }
};

TEST(RendererTest, ManyObjectsShareTheSameFewDrawCalls) {
    RenderWorld one;
    one.Crate({0, 0, 0});
    one.renderer->RenderFrame(one.scene, 1.0f / 60.0f);
    RenderWorld many;
    for (int i = 0; i < 200; ++i) {
        // Ten columns from x -4.5 to 4.5 and twenty rows from z -4 to 3.6. With half a metre of
        // crate on each side they just fit the 10 m view, so none is culled and the triangle count
        // can be exactly 200 times that of one crate. The division i / 10 is meant to be whole.
        many.Crate({static_cast<float>(i % 10) - 4.5f, 0, static_cast<float>(i / 10) * 0.4f - 4});
    }
    many.renderer->RenderFrame(many.scene, 1.0f / 60.0f);
    EXPECT_EQ(many.backend->Stats().drawCalls, one.backend->Stats().drawCalls);
    EXPECT_LE(many.backend->Stats().drawCalls, 2);  // its shadow and itself
    EXPECT_EQ(many.backend->Stats().triangles, 200 * one.backend->Stats().triangles);
}

TEST(RendererTest, WhatIsSwitchedOffOrOutOfViewIsNotDrawn) {
    RenderWorld world;
    world.Crate({0, 0, 0});
    world.renderer->RenderFrame(world.scene, 0.0f);
    const int64_t one = world.backend->Stats().triangles;
    ASSERT_GT(one, 0);

    // Four more crates follow, each left out for a different reason: inactive itself, under an
    // inactive parent, renderer disabled, and out of view. The first crate stays, so the total
    // must equal the earlier one, shadows included.
    world.Crate({0, 0, 0})->SetActive(false);
    GameObject* parent = world.scene.CreateObject("hidden parent");
    world.Crate({1, 0, 1})->SetParent(parent);
    // The crate itself stays active; only its parent is off, so the renderer has to look up the
    // hierarchy.
    parent->SetActive(false);
    world.Crate({0, 0, 0})->GetComponent<MeshRenderer>()->SetEnabled(false);
    world.Crate({400, 0, 0});  // far outside the view and its shadow margin
    world.renderer->RenderFrame(world.scene, 0.0f);
    EXPECT_EQ(world.backend->Stats().triangles, one);
}

/* The triangles a frame's calls draw in one pass from one geometry. */
int64_t TrianglesOf(const NullRenderBackend& backend, RenderPass pass, Geometry geometry) {
    int64_t triangles = 0;
    for (const DrawCall& call : backend.LastCalls()) {
        // The conditional covers the whole right side: a call of another pass or geometry adds 0,
        // a matching one adds a triangle for every three indices.
        triangles += call.pass == pass && call.geometry == geometry ? call.indexCount / 3 : 0;
    }
    return triangles;
}

TEST(RendererTest, MovingThingsCastTheirStandInsShadowsAlsoFromJustOutsideTheView) {
    RenderWorld world;
    std::string error;
    ASSERT_TRUE(world.renderer->Models().LoadModels(Json::parse(R"({"models": [
        {"name": "pebble", "parts": [{"name": "body", "shapes": [
          {"shape": "roundedBox", "size": [1, 1, 1], "radius": 0.2, "slot": "grey"}]}]}]})"),
                                                    "models", error))
        << error;
    const MeshId pebble = world.renderer->Models().Resolve("pebble_body");
    const auto whole = static_cast<int64_t>(world.renderer->Models().Get(pebble)->TriangleCount());
    const auto cast =
        static_cast<int64_t>(world.renderer->Models().GetShadowProxy(pebble)->TriangleCount());
    ASSERT_LT(cast, whole);
    auto place = [&](glm::vec3 at) {
        GameObject* object = world.scene.CreateObject("pebble");
        object->SetPosition(at);
        object->AddComponent<MeshFilter>("pebble_body");
        object->AddComponent<MeshRenderer>();
        return object;
    };
    // What the camera above sees of a pebble: its underside is left out.
    GameObject* first = place({0, 0, 0});
    world.renderer->RenderFrame(world.scene, 0.0f);
    const int64_t drawn = TrianglesOf(*world.backend, RenderPass::Opaque, Geometry::DynamicLit);
    // The exact number depends on how the rounding is cut up, so it is measured once here and
    // reused for the cases where the pebble is in view.
    ASSERT_GT(drawn, whole / 2);
    ASSERT_LT(drawn, whole);
    world.scene.Destroy(first);
    // The pebble has to be gone before the next one is placed, or its triangles would be added to
    // every later count.
    world.scene.RunFrame(0.0f);
    // Expected triangles per pass for one pebble, which reaches 0.5 m from its centre. At x -5.2
    // it spans -5.7 to -4.7 and still crosses the edge at -5, so it is drawn. At 6.8 it begins at
    // 6.3, outside the view, yet its shadow is kept. At z 16 it begins 6.6 m past the edge, and
    // the shadow is dropped as well.
    struct Case {
        std::string what;
        glm::vec3 at;
        int64_t opaque;
        int64_t shadow;
    };
    // The view is 10 m wide (x) and about 17.8 m deep (z) around the origin.
    const Case cases[] = {
        {"in the middle", {0, 0, 0}, drawn, cast},
        {"across the left edge", {-5.2f, 0, 0}, drawn, cast},
        {"a metre past the right edge", {6.8f, 0, 0}, 0, cast},
        {"two metres past the top", {0, 0, -11.7f}, 0, cast},
        {"past the shadows' reach", {0, 0, 16}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* object = place(c.at);
        world.renderer->RenderFrame(world.scene, 0.0f);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Opaque, Geometry::DynamicLit), c.opaque);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Shadow, Geometry::DynamicLit), c.shadow);
        // The same pebble without shadows: the opaque count must not move, which shows that the
        // two passes are culled independently.
        world.renderer->SetShadows(false);
        world.renderer->RenderFrame(world.scene, 0.0f);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Opaque, Geometry::DynamicLit), c.opaque);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Shadow, Geometry::DynamicLit), 0);
        // All cases share one world, so the switch goes back on before the next.
        world.renderer->SetShadows(true);
        world.scene.Destroy(object);
        world.scene.RunFrame(0.0f);
    }
}

TEST(RendererTest, AFramePreparedAndSubmittedApartDrawsWhatOneRenderDraws) {
    RenderWorld world;
    world.Crate({0, 0, 0});
    world.Crate({2, 0, 1});
    world.renderer->RenderFrame(world.scene, 0.0f);
    const std::vector<DrawCall> whole = world.backend->LastCalls();
    const int64_t triangles = world.backend->Stats().triangles;
    ASSERT_GT(triangles, 0);

    world.renderer->PrepareFrame(world.scene, 0.0f);
    // The frame count adds up over the backend's life, unlike the triangle count, which covers the
    // latest frame alone. That is why it still reads 1 here and 2 after SubmitFrame.
    EXPECT_EQ(world.backend->Stats().frames, 1);  // batched, not drawn yet
    EXPECT_EQ(world.renderer->LastFrame().calls.size(), whole.size());
    world.renderer->SubmitFrame();
    EXPECT_EQ(world.backend->Stats().frames, 2);
    EXPECT_EQ(world.backend->Stats().triangles, triangles);
    EXPECT_EQ(world.backend->LastCalls().size(), whole.size());
}

TEST(RendererTest, TrianglesFacingAwayFromAnOrthographicCameraAreLeftOutWithTheirCorners) {
    // Each face of the crate has four corners of its own, so leaving out a face saves 2 triangles
    // and 4 corners. Upright, only the bottom goes: 12 - 2 = 10 and 24 - 4 = 20. Tipped, the
    // bottom and one end go: 8 and 16. Edge-on faces are kept. Under perspective the direction to
    // the eye varies from point to point, and nothing is left out.
    struct Case {
        std::string what;
        bool orthographic;
        glm::quat turn;
        int64_t triangles;
        size_t corners;
    };
    // A crate of 12 triangles on 24 corners, seen from straight above: its sides are edge-on.
    const Case cases[] = {
        {"upright", true, glm::quat(1, 0, 0, 0), 10, 20},
        {"upside down", true, glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)), 10, 20},
        // Top and one end towards it, the bottom and the other end away, the sides edge-on.
        {"tipped towards the camera", true, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)),
         8, 16},
        {"under a perspective camera", false, glm::quat(1, 0, 0, 0), 12, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no camera setting or crate carries over.
        RenderWorld world;
        world.camera->orthographic = c.orthographic;
        world.Crate({0, 0, 0})->SetRotation(c.turn);
        world.renderer->RenderFrame(world.scene, 0.0f);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Opaque, Geometry::DynamicLit),
                  c.triangles);
        // The corners sent are the drawn ones and the shadow's (a whole crate).
        EXPECT_EQ(world.renderer->LastFrame().litVertices.size(), c.corners + 24);
        EXPECT_EQ(TrianglesOf(*world.backend, RenderPass::Shadow, Geometry::DynamicLit), 12);
    }
}

TEST(RendererTest, AChildIsDrawnWhereItsParentsPlaceIt) {
    RenderWorld world;
    GameObject* parent = world.scene.CreateObject("parent");
    parent->SetPosition({2, 0, 0});
    parent->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    GameObject* child = world.Crate({0, 0, 0});
    // The parent's quarter turn about y takes local +z to world +x, so the child's offset (0, 0,
    // 1) lands it at (2, 0, 0) + (1, 0, 0) = (3, 0, 0).
    child->SetParent(parent, false);
    child->SetLocalPosition({0, 0, 1});
    // Shadow corners go into the same vertex list, so they are switched off to leave just the
    // visible ones for the average.
    world.renderer->SetShadows(false);
    world.renderer->RenderFrame(world.scene, 0.0f);
    glm::vec3 centre(0.0f);
    for (const LitVertex& v : world.renderer->LastFrame().litVertices) {
        centre += v.position;
    }
    centre /= static_cast<float>(world.renderer->LastFrame().litVertices.size());
    // Only x and z are compared. The bottom face is left out, so the average height lies above the
    // crate's centre, while the remaining faces still balance sideways.
    EXPECT_NEAR(centre.x, child->GetPosition().x, 1e-4f);
    EXPECT_NEAR(centre.z, child->GetPosition().z, 1e-4f);
}

TEST(RendererTest, MaterialTintDirtAndShineReachTheCorners) {
    RenderWorld world;
    auto* renderer = world.Crate({0, 0, 0})->GetComponent<MeshRenderer>();
    Material& own = renderer->GetMaterial();
    own.SetColor("_Color", {1, 0.5f, 0.5f, 1});
    own.SetTexture("_DirtyTexture", "grime");
    own.SetFloat("_ShineSlider", -1.0f);
    world.renderer->RenderFrame(world.scene, 0.0f);
    const LitVertex& corner = world.renderer->LastFrame().litVertices.front();
    // The tint multiplies the slot's grey, 128 of 255: red stays 128, green and blue halve to 64.
    EXPECT_EQ(corner.color, PackColor(glm::vec4(128, 64, 64, 255) / 255.0f));
    EXPECT_EQ(corner.look[0], 255);  // dirty
    // The slider's range is mapped onto a byte: (-1 + 2) / 4 * 255 = 63.75, rounded to 64.
    EXPECT_EQ(corner.look[1], 64);   // slider -1 of -2..2
    // With no material at all the renderer must still draw the crate, now without dirt.
    renderer->SetSharedMaterial(nullptr);
    world.renderer->RenderFrame(world.scene, 0.0f);
    EXPECT_EQ(world.renderer->LastFrame().litVertices.front().look[0], 0);
}

TEST(RendererTest, TaggedObjectsWearTheirLook) {
    RenderWorld world;
    world.renderer->SetTagLook("crate_look", TagLook{"crate", "", {0, 0, 0}, {2, 2, 2}, false});
    world.scene.CreateObject("tagged")->SetTag("crate_look");
    // No look is registered for this tag, so the object must add nothing to the count below.
    world.scene.CreateObject("untagged")->SetTag("no_look");
    world.renderer->RenderFrame(world.scene, 0.0f);
    EXPECT_EQ(world.backend->Stats().triangles, 10);  // less the bottom, away from the camera
    // It casts no shadow: only the opaque pass draws it.
    ASSERT_EQ(world.backend->LastCalls().size(), 1u);
    EXPECT_EQ(world.backend->LastCalls().front().pass, RenderPass::Opaque);
}

TEST(RendererTest, ParticlesBurstFlowWithTheRateAndFadeAfterTheirEmitter) {
    RenderWorld world;
    ParticleLook puff;
    puff.burst = 12;
    puff.lifetime = 0.5f;
    world.renderer->SetParticleLook("puff", puff);
    GameObject* object = world.scene.CreateObject("emitter");
    object->SetTag("puff");
    auto* emitter = object->AddComponent<ParticleEmitter>();
    // This frame makes the emitter known to the renderer. Only bursts after it are drawn, so it
    // has to come before Play.
    world.renderer->RenderFrame(world.scene, 0.1f);
    EXPECT_EQ(world.renderer->LiveParticles(), 0u);  // bursts before it was seen do not count
    emitter->Play();
    emitter->SetRateOverTime(20.0f);
    world.renderer->RenderFrame(world.scene, 0.1f);
    // The burst of 12, plus 20 per second over 0.1 s, which is 2.
    EXPECT_EQ(world.renderer->LiveParticles(), 12u + 2u);
    // A copy of the generator's state, taken before the remaining frames are drawn.
    const Random before = world.scene.GetRandom();
    world.scene.Destroy(object);
    world.scene.RunFrame(0.0f);
    // Three frames of 0.1 s age the particles to about 0.3 s, short of their 0.5 s lifetime, so
    // they must outlive the destroyed emitter. The 1 s frame afterwards takes them past it.
    for (int i = 0; i < 3; ++i) {
        world.renderer->RenderFrame(world.scene, 0.1f);
    }
    EXPECT_GT(world.renderer->LiveParticles(), 0u);  // still fading
    world.renderer->RenderFrame(world.scene, 1.0f);
    EXPECT_EQ(world.renderer->LiveParticles(), 0u);
    Random after = world.scene.GetRandom();
    // Next advances the generator and before is const, so the draw is made on a copy.
    Random copy = before;
    EXPECT_EQ(after.Next(), copy.Next());  // drawing never touches the game's random numbers
}

TEST(RendererTest, SceneryIsUploadedOnlyWhenItChanges) {
    RenderWorld world;
    MeshData ground;
    MeshBuilder(ground).Plane(20, 40, glm::mat4(1.0f), 0xff00ff00u);
    world.renderer->SetScenery(ground);
    for (int i = 0; i < 5; ++i) {
        world.renderer->RenderFrame(world.scene, 0.0f);
    }
    EXPECT_EQ(world.backend->StaticUploads(), 1);
    // Setting the very same mesh again counts as a change: the upload follows the call, not a
    // comparison of contents.
    world.renderer->SetScenery(ground);
    world.renderer->RenderFrame(world.scene, 0.0f);
    EXPECT_EQ(world.backend->StaticUploads(), 2);
}

TEST(RendererTest, CameraProjectsTheWorldOntoScreenPixels) {
    RenderWorld world;
    const glm::vec3 centre = world.camera->WorldToScreenPoint({0, 0, 0});
    // The middle of the 540 by 960 screen; z is the distance along the view, here the camera's
    // height of 30.
    EXPECT_NEAR(centre.x, 270.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 480.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 30.0f, 1e-3f);
    // 10 m across the screen's width; the screen's top is towards -z (the camera's up).
    EXPECT_NEAR(world.camera->WorldToScreenPoint({5, 0, 0}).x, 540.0f, 1e-2f);
    glm::vec3 origin;
    glm::vec3 direction;
    world.camera->ScreenPointToRay({540, 960}, origin, direction);
    // Rays of an orthographic camera are parallel, so even the one through the screen's corner
    // points straight down.
    EXPECT_NEAR(direction.y, -1.0f, 1e-5f);
    // Follows the ray to the ground at y = 0. The direction's y is negative, so the sign is turned
    // to get a positive distance. Projecting the hit must then give back the starting pixel.
    const glm::vec3 hit = origin + direction * (origin.y / -direction.y);
    const glm::vec3 back = world.camera->WorldToScreenPoint(hit);
    EXPECT_NEAR(back.x, 540.0f, 1e-2f);
    EXPECT_NEAR(back.y, 960.0f, 1e-2f);
}

}  // namespace
}  // namespace carlot::platform

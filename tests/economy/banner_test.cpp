/*
 * Checks how the interface makes room for a banner advert: the banner area takes a height by
 * platform and stays invisible, and containers move or shrink while the banner is on. Containers
 * join a manager either when it is created or when they start themselves, and one
 * UpdateCanvasScales call then adjusts those it holds. Joining late and leaving both take a frame,
 * so the tests run one before they count or measure.
 */
#include <gtest/gtest.h>

#include "economy/banner_controller.h"
#include "economy/canvas_container_resizer.h"
#include "platform/device.h"
#include "platform/ui/rect_transform.h"
#include "support/game_scene.h"

namespace carlot::economy {
namespace {

class BannerTest : public test::GameSceneTest {};

// The height is set to 100 for each platform, so only android is expected to change it, to 105.
TEST_F(BannerTest, TheBannerAreaIsSetUpInvisible) {
    const struct {
        const char* platformName;
        float height;
    } cases[] = {{"android", 105.0f}, {"ios", 100.0f}, {"headless", 100.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platformName);
        platform::HeadlessDevice device(c.platformName);
        scene.Services().Set<platform::IDeviceService>(&device);
        // The designer's size is in place before the component wakes up.
        scene.BeginBatch();
        platform::GameObject* object = scene.CreateObject("banner");
        auto* banner = object->AddComponent<BannerController>();
        banner->BannerBackground = {300.0f, 100.0f};
        scene.EndBatch();

        EXPECT_EQ(BannerController::Instance(scene), banner);
        EXPECT_TRUE(banner->IsCanvasEnabled());
        EXPECT_FLOAT_EQ(banner->Alpha(), 0.0f);
        EXPECT_FLOAT_EQ(banner->BannerBackground.y, c.height);
        // Asking for the banner does not raise the alpha: the area stays invisible.
        banner->Show();
        EXPECT_FLOAT_EQ(banner->Alpha(), 0.0f);
        scene.Destroy(object);
        Frames(1);
        // The service is a plain pointer to this pass's local device, so it is cleared before the
        // device goes out of scope and only after the banner has been destroyed.
        scene.Services().Set<platform::IDeviceService>(nullptr);
    }
}

class ResizerTest : public test::GameSceneTest {
protected:
    // The left value of 7 is a marker: it must survive every update, which proves that only top
    // and bottom are written. The bottom offset is not set here, so the 120 expected later is the
    // component's own value.
    CanvasContainerResizer* AddResizer(const char* name) {
        auto* resizer = scene.CreateObject(name)->AddComponent<CanvasContainerResizer>();
        resizer->OffsetTop = 40.0f;
        resizer->Rect().left = 7.0f;
        return resizer;
    }
};

TEST_F(ResizerTest, ContainersFollowTheBannerStateAndKeepTheirSides) {
    CanvasContainerResizer* early = AddResizer("early");
    auto* manager = scene.CreateObject("resizers")->AddComponent<CanvasContainerResizerManager>();
    EXPECT_EQ(CanvasContainerResizerManager::Instance(scene), manager);
    EXPECT_EQ(manager->Resizers().size(), 1u);  // found at creation

    Frames(1);
    CanvasContainerResizer* late = AddResizer("late");
    Frames(1);  // registers when it starts
    EXPECT_EQ(manager->Resizers().size(), 2u);
    // With the banner off, the configured top offset of 40 is not applied yet.
    EXPECT_FLOAT_EQ(late->Rect().top, 0.0f);
    EXPECT_FLOAT_EQ(late->Rect().bottom, 0.0f);

    manager->UpdateCanvasScales(true);
    for (CanvasContainerResizer* resizer : {early, late}) {
        EXPECT_FLOAT_EQ(resizer->Rect().top, 40.0f);
        EXPECT_FLOAT_EQ(resizer->Rect().bottom, 120.0f);
        EXPECT_FLOAT_EQ(resizer->Rect().left, 7.0f);
    }
    // A container that starts while the banner is on gets the offsets at once.
    CanvasContainerResizer* third = AddResizer("third");
    Frames(1);
    EXPECT_FLOAT_EQ(third->Rect().bottom, 120.0f);

    manager->UpdateCanvasScales(false);
    EXPECT_FLOAT_EQ(early->Rect().bottom, 0.0f);

    // Three containers were registered; a destroyed one must leave the list, which gives 3 - 1 =
    // 2.
    scene.Destroy(&late->GetGameObject());
    Frames(1);
    EXPECT_EQ(manager->Resizers().size(), 2u);
}

TEST_F(ResizerTest, InterfaceElementsMakeRoomForTheBannerAndComeBackAfter) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin;
        glm::vec2 anchorMax;
        glm::vec2 pivot;
        // With p as the pivot's y, the upward shift in each row is 120 * (1 - p) - 40 * p: a pivot
        // at 0 moves up by 120, one at 1 moves down by 40, and one at 0.5 moves up by 60 - 20 =
        // 40.
        glm::vec2 position;  // with the banner on (off: 0, 30)
        // Only an element stretched between bottom and top loses height, by 40 + 120 = 160, which
        // leaves 40 of its 200. Elements pinned to one point keep their size.
        glm::vec2 size;      // with the banner on (off: 100, 200)
    };
    // Top offset 40, bottom 120.
    const Case cases[] = {
        {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 30 + 40}, {100, 200 - 160}},
        {"stretched, pivot low", {0, 0}, {1, 1}, {0.5f, 0.0f}, {0, 30 + 120}, {100, 200 - 160}},
        {"pinned to the bottom", {1, 0}, {1, 0}, {1, 0}, {0, 30 + 120}, {100, 200}},
        {"pinned to the top", {0, 1}, {0, 1}, {0, 1}, {0, 30 - 40}, {100, 200}},
        {"in the middle", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30 + 40}, {100, 200}},
    };
    auto* manager = scene.CreateObject("resizers")->AddComponent<CanvasContainerResizerManager>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GameObject* object = scene.CreateObject(c.name);
        // Anchors, pivot, position and size are set before the resizer is added, so these are the
        // values it has to return to when the banner goes.
        platform::ui::RectTransform& rect = platform::ui::EnsureRectTransform(*object);
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition({0, 30});
        rect.SetSizeDelta({100, 200});
        auto* resizer = object->AddComponent<CanvasContainerResizer>();
        resizer->OffsetTop = 40.0f;
        Frames(1);
        // Registered with the banner off: nothing moves.
        EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0, 30));
        manager->UpdateCanvasScales(true);
        EXPECT_EQ(rect.AnchoredPosition(), c.position);
        EXPECT_EQ(rect.SizeDelta(), c.size);
        manager->UpdateCanvasScales(true);  // applied once, not twice
        EXPECT_EQ(rect.AnchoredPosition(), c.position);
        // The exact start values must come back even after two calls with the banner on, so the
        // second call must not take the shifted values as a new base.
        manager->UpdateCanvasScales(false);
        EXPECT_EQ(rect.AnchoredPosition(), glm::vec2(0, 30));
        EXPECT_EQ(rect.SizeDelta(), glm::vec2(100, 200));
        // The manager is shared by all the cases, so each element is removed before the next one
        // is made.
        scene.Destroy(object);
        Frames(1);
    }
}

// The manager made first keeps its place. After the frame the second no longer exists, so its
// pointer must not be followed.
TEST_F(ResizerTest, ASecondManagerRemovesItself) {
    auto* first = scene.CreateObject("resizers")->AddComponent<CanvasContainerResizerManager>();
    auto* second =
        scene.CreateObject("more resizers")->AddComponent<CanvasContainerResizerManager>();
    Frames(1);
    EXPECT_EQ(CanvasContainerResizerManager::Instance(scene), first);
    EXPECT_EQ(scene.FindObjectOfType<CanvasContainerResizerManager>(), first);
    EXPECT_EQ(scene.FindObjectsOfType<CanvasContainerResizerManager>().size(), 1u);
    (void)second;
}

}  // namespace
}  // namespace carlot::economy

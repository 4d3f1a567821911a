/*
 * Checks the object pool's rules for taking and returning, with small scene components as its
 * contents. The fixture's callbacks create an object in the scene, switch it on when taken and off
 * when returned, and destroy it when the pool gives it up; the tests watch those states, the
 * `destroyed` count and the pool's own counters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui/object_pool.h"

namespace carlot::platform::ui {
namespace {

// A pool of floating texts as the money texts use it: take = show, return = hide.
struct FloatingText : Component {};

class Pool : public ::testing::Test {
protected:
    // The callbacks hold `this`, so the fixture has to outlive the pool; the tests keep their
    // pools as locals.
    ObjectPool<FloatingText>::Settings Settings(size_t maximum = 10000) {
        ObjectPool<FloatingText>::Settings settings;
        settings.create = [this] {
            return scene.CreateObject("text")->AddComponent<FloatingText>();
        };
        settings.onTake = [](FloatingText* t) { t->GetGameObject().SetActive(true); };
        settings.onReturn = [](FloatingText* t) { t->GetGameObject().SetActive(false); };
        settings.onDestroy = [this](FloatingText* t) {
            ++destroyed;
            scene.Destroy(&t->GetGameObject());
        };
        settings.maximum = maximum;
        return settings;
    }

    Scene scene;
    int destroyed = 0;
};

TEST_F(Pool, ReturnedObjectsAreTakenAgainInsteadOfNewOnes) {
    ObjectPool<FloatingText> pool(Settings());
    FloatingText* first = pool.Take();
    FloatingText* second = pool.Take();
    ASSERT_NE(first, second);
    EXPECT_TRUE(pool.Return(first));
    EXPECT_FALSE(first->GetGameObject().IsActiveSelf());
    EXPECT_EQ(pool.Take(), first);
    EXPECT_TRUE(first->GetGameObject().IsActiveSelf());
    // Three takes needed only two objects.
    EXPECT_EQ(pool.CountCreated(), 2u);
    EXPECT_EQ(pool.CountActive(), 2u);
}

TEST_F(Pool, ASecondReturnOfTheSameObjectIsRefusedWithAnError) {
    ObjectPool<FloatingText> pool(Settings());
    FloatingText* text = pool.Take();
    LogCapture log;
    EXPECT_TRUE(pool.Return(text));
    EXPECT_FALSE(pool.Return(text));
    EXPECT_TRUE(log.Contains("already been released to the pool", LogLevel::Error));
    EXPECT_FALSE(pool.Return(nullptr));
    // Still only once in the pool: two takes give it once and a new object.
    EXPECT_EQ(pool.CountInactive(), 1u);
    FloatingText* a = pool.Take();
    FloatingText* b = pool.Take();
    EXPECT_EQ(a, text);
    EXPECT_NE(b, text);
}

TEST_F(Pool, BeyondTheMaximumReturnedObjectsAreDestroyed) {
    ObjectPool<FloatingText> pool(Settings(1));
    FloatingText* a = pool.Take();
    FloatingText* b = pool.Take();
    EXPECT_TRUE(pool.Return(a));
    EXPECT_TRUE(pool.Return(b));
    // The first return fills the single place, so the second object goes to onDestroy. Its Return
    // still gives true, because the object was accepted back.
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(pool.CountInactive(), 1u);
}

TEST_F(Pool, AnObjectDestroyedWhilePooledIsNotHandedOut) {
    ObjectPool<FloatingText> pool(Settings());
    FloatingText* text = pool.Take();
    pool.Return(text);
    scene.Destroy(&text->GetGameObject());
    scene.RunFrame(0.016f);
    EXPECT_EQ(pool.CountInactive(), 0u);
    FloatingText* fresh = pool.Take();
    ASSERT_NE(fresh, nullptr);
    // CountCreated counts objects made, not objects alive. It shows that `fresh` is new, where
    // comparing pointers could mislead: a new object may get the old address.
    EXPECT_EQ(pool.CountCreated(), 2u);
}

}  // namespace
}  // namespace carlot::platform::ui

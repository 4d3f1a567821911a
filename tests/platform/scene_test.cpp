/*
 * Exercises a scene from the outside: the order of component hooks, deferred destruction, lookups
 * by type, which scene counts as running, transform hierarchies and the fixed-step clock. Hook
 * tests attach components that write what they receive into a journal, then step frames and
 * compare it with the expected order. Creating and activating objects calls hooks at once, while
 * Start and removal wait for the next stepped frame, so many tests clear the journal in between.
 * Transform tests compare world poses with hand-worked numbers or with a freshly built copy.
 * Fixed-step tests compare the number of steps, and the pose handed to drawing, with the frame
 * time fed in.
 */
#include "platform/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

namespace carlot::platform {
namespace {

// Records every hook it receives into a shared journal, tagged with its name.
class Recorder : public Component {
public:
    // Keeps only a pointer to the journal and writes through it as late as OnDestroy, so the
    // journal has to live longer than the component.
    Recorder(std::vector<std::string>* journal, std::string name)
        : _journal(journal), _name(std::move(name)) {}

    int updates = 0;
    int fixedUpdates = 0;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { _journal->push_back(_name + "." + hook); }
    std::vector<std::string>* _journal;
    std::string _name;
};

// The members are public because the join lambdas further down reach them through a SceneTest
// reference, which protected access would not permit from the derived test class.
class SceneTest : public ::testing::Test {
public:
    std::vector<std::string> journal;  // outlives the scene, whose tear-down still reports
    Scene scene;

    // The name serves as both object name and journal tag. On an active object, Awake and OnEnable
    // are already in the journal when this returns, so tests interested in later hooks clear it
    // first.
    Recorder* Make(const std::string& name, GameObject* parent = nullptr) {
        return scene.CreateObject(name, parent)->AddComponent<Recorder>(&journal, name);
    }
};

TEST_F(SceneTest, BatchAwakesEveryObjectBeforeAnyStart) {
    scene.Templates().Register("pair", [this](GameObject& root, const Json&) {
        root.AddComponent<Recorder>(&journal, "a");
        scene.CreateObject("child", &root)->AddComponent<Recorder>(&journal, "b");
    });
    scene.Instantiate("pair");
    // The hooks wait until the whole template is built. Without that, a.OnEnable would come before
    // b.Awake, because the child is created after the root's component.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
    journal.clear();
    scene.RunFrame(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Start", "b.Start"}));
}

TEST_F(SceneTest, ComponentAddedOutsideABatchAwakesAtOnceAndStartsNextFrame) {
    Recorder* r = Make("solo");
    EXPECT_EQ(journal, (std::vector<std::string>{"solo.Awake", "solo.OnEnable"}));
    EXPECT_EQ(r->updates, 0);
    scene.RunFrame(0.016f);
    EXPECT_EQ(journal.back(), "solo.Start");
    EXPECT_EQ(r->updates, 1);
}

TEST_F(SceneTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = scene.CreateObject("sleeper");
    // Deactivated before the component is added, so that even Awake is held back. Added to an
    // active object, it would have awakened at once.
    go->SetActive(false);
    go->AddComponent<Recorder>(&journal, "s");
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
}

TEST_F(SceneTest, DeactivatingAParentDisablesChildrenAndStopsTheirUpdates) {
    Recorder* parent = Make("p");
    Recorder* child = Make("c", &parent->GetGameObject());
    scene.RunFrame(0.016f);
    journal.clear();
    parent->GetGameObject().SetActive(false);
    // Disabling runs from the parent down. The child keeps its own active flag and is inactive
    // only through its parent, which the next two checks tell apart.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_FALSE(child->GetGameObject().IsActiveInHierarchy());
    EXPECT_TRUE(child->GetGameObject().IsActiveSelf());
    scene.RunFrame(0.016f);
    EXPECT_EQ(child->updates, 1);
    child->SetEnabled(false);  // disabled while already inactive: no second OnDisable
    parent->GetGameObject().SetActive(true);
    // The child is now disabled in its own right, so reactivating the parent enables the parent
    // alone. A c.OnEnable would have followed p.OnEnable and been the last entry.
    EXPECT_EQ(journal.back(), "p.OnEnable");
}

TEST_F(SceneTest, DestructionHappensAtTheEndOfTheFrameAndEmptiesHandles) {
    Recorder* r = Make("victim");
    Make("child", &r->GetGameObject());
    Handle<Recorder> handle(r);
    Handle<GameObject> objectHandle(&r->GetGameObject());
    scene.RunFrame(0.016f);
    journal.clear();

    // Destroy only queues the object here: no hook runs and the handles stay filled until the next
    // frame is stepped.
    scene.Destroy(&r->GetGameObject());
    EXPECT_TRUE(handle);  // still there until the frame ends
    EXPECT_TRUE(journal.empty());
    scene.RunFrame(0.016f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(objectHandle);
    // The whole subtree is disabled before anything in it is destroyed, parent first in both
    // passes. OnDisable can therefore still count on the rest of the subtree being there.
    EXPECT_EQ(journal, (std::vector<std::string>{"victim.OnDisable", "child.OnDisable",
                                                 "victim.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, DestroyingAComponentKeepsItsObject) {
    Recorder* a = Make("a");
    GameObject& go = a->GetGameObject();
    Handle<Recorder> handle(a);
    scene.Destroy(a);
    scene.RunFrame(0.016f);
    EXPECT_FALSE(handle);
    // The reference to the object stays valid because only its component was queued.
    EXPECT_EQ(go.GetComponent<Recorder>(), nullptr);
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

// Destroys another object from OnDestroy: the second removal happens in the same flush.
class ChainDestroyer : public Component {
public:
    explicit ChainDestroyer(GameObject* next) : _next(next) {}

protected:
    void OnDestroy() override { GetScene().Destroy(_next.Get()); }

private:
    Handle<GameObject> _next;
};

TEST_F(SceneTest, DestroyFromOnDestroyIsFlushedInTheSameFrame) {
    GameObject* second = scene.CreateObject("second");
    GameObject* first = scene.CreateObject("first");
    // The component holds a handle to the second object and queues it while the first is being
    // removed. A count of 0 after a single frame shows that removal goes on until nothing queued
    // is left.
    first->AddComponent<ChainDestroyer>(second);
    scene.Destroy(first);
    scene.RunFrame(0.016f);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

// Whatever joins a subtree after it was queued for removal goes with it at the end of the
// frame: no scene list keeps a pointer to a freed component (the sanitizers would report the
// start pass of the next frame), and the object count comes back to its baseline.
TEST_F(SceneTest, ObjectsJoiningASubtreeQueuedForRemovalGoWithIt) {
    struct Case {
        const char* name;
        // Makes the late component below (or on) `dying`, next to a live `survivor` object
        // that holds the started component "mover".
        std::function<Recorder*(SceneTest&, GameObject& dying, GameObject& survivor)> join;
        bool moverGoes;         // the mover itself was moved under the dying object
        const char* destroyed;  // a started component that must be told it goes
    };
    scene.Templates().Register("pair", [this](GameObject& root, const Json&) {
        root.AddComponent<Recorder>(&journal, "late");
        scene.CreateObject("inner", &root)->AddComponent<Recorder>(&journal, "late inner");
    });
    const std::vector<Case> cases = {
        {"child created under it",
         [](SceneTest& t, GameObject& dying, GameObject&) { return t.Make("late", &dying); }, false,
         "dying child.OnDestroy"},
        {"grandchild created under a late child",
         [](SceneTest& t, GameObject& dying, GameObject&) {
             return t.Make("late", t.scene.CreateObject("late child", &dying));
         },
         false, "dying child.OnDestroy"},
        {"template instantiated under it",
         [](SceneTest& t, GameObject& dying, GameObject&) {
             // Components queued for removal are no longer found by type.
             GameObject* root = t.scene.Instantiate("pair", &dying);
             // Takes the first component, which is the one the template added to the root with the
             // tag "late". The cast is needed because the list holds components by their base
             // type.
             return dynamic_cast<Recorder*>(root->Components().front().get());
         },
         false, "dying child.OnDestroy"},
        {"component added to it",
         [](SceneTest& t, GameObject& dying, GameObject&) {
             return dying.AddComponent<Recorder>(&t.journal, "late");
         },
         false, "dying.OnDestroy"},
        {"live object moved under it",
         [](SceneTest&, GameObject& dying, GameObject& survivor) {
             // The loop below gives the survivor exactly one child, the mover, so front() is that
             // object.
             GameObject* mover = survivor.GetChildren().front();
             mover->SetParent(&dying);
             return dynamic_cast<Recorder*>(mover->Components().front().get());
         },
         true, "mover.OnDestroy"},
        {"its child moved out to a live parent",
         [](SceneTest&, GameObject& dying, GameObject& survivor) {
             // The child was marked together with its parent when the parent was queued. Moving it
             // to a live parent afterwards does not rescue it, so only the survivor and the mover
             // remain.
             GameObject* child = dying.GetChildren().front();
             child->SetParent(&survivor);
             return dynamic_cast<Recorder*>(child->Components().front().get());
         },
         false, "dying child.OnDestroy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* survivor = scene.CreateObject("survivor");
        Make("mover", survivor);
        Recorder* dying = Make("dying");
        Make("dying child", &dying->GetGameObject());
        // Steps a frame so that the mover, the dying component and its child have started before
        // anything is queued. Only then can the case tell a started component, which gets
        // OnDestroy, from a late one that must not start.
        scene.RunFrame(0.016f);
        journal.clear();

        scene.Destroy(&dying->GetGameObject());
        Handle<Recorder> late(c.join(*this, dying->GetGameObject(), *survivor));
        ASSERT_TRUE(late);
        // The mark is set as soon as the component joins the doomed subtree, not when the frame
        // ends, although the handle still reaches it.
        EXPECT_TRUE(late->IsDestroyed());
        // The first frame removes the subtree at its end, so the second is the first one to run
        // after the components are gone.
        scene.RunFrame(0.016f);
        scene.RunFrame(0.016f);

        EXPECT_FALSE(late);
        EXPECT_EQ(scene.ObjectCount(), c.moverGoes ? 1u : 2u);  // the survivor (and the mover)
        // The survivor itself carries no Recorder, so the mover is the only one that can be found:
        // one if it stayed, none if it went along.
        EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), c.moverGoes ? 0u : 1u);
        // A component that joined late never starts; a started one is told it goes, once.
        for (const char* never : {"late.Start", "late inner.Start"}) {
            EXPECT_EQ(std::count(journal.begin(), journal.end(), never), 0) << never;
        }
        EXPECT_EQ(std::count(journal.begin(), journal.end(), c.destroyed), 1) << c.destroyed;
        // Clears the scene for the next case, since all cases share one scene and the counts above
        // assume an empty start.
        scene.Destroy(survivor);
        scene.RunFrame(0.016f);
        EXPECT_EQ(scene.ObjectCount(), 0u);
    }
}

// A root queued twice (itself, then inside its parent's subtree) is removed once.
TEST_F(SceneTest, DestroyingAChildThenItsParentRemovesEachOnce) {
    Recorder* parent = Make("parent");
    Recorder* child = Make("child", &parent->GetGameObject());
    scene.RunFrame(0.016f);
    journal.clear();
    // The child's component is now queued three times over: by itself, through its object and
    // through its parent. The journal still shows one OnDisable and one OnDestroy, with the parent
    // first although it was queued last.
    scene.Destroy(child);
    scene.Destroy(&child->GetGameObject());
    scene.Destroy(&parent->GetGameObject());
    scene.RunFrame(0.016f);
    EXPECT_EQ(journal, (std::vector<std::string>{"parent.OnDisable", "child.OnDisable",
                                                 "parent.OnDestroy", "child.OnDestroy"}));
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, FindObjectOfTypeTakesTheFirstInCreationOrderIncludingInactive) {
    Recorder* first = Make("first");
    Make("second");
    first->GetGameObject().SetActive(false);
    // The argument says whether inactive objects count. With true the deactivated first object
    // still wins by creation order; with false the search passes over it.
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), first);
    EXPECT_NE(scene.FindObjectOfType<Recorder>(false), first);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(true).size(), 2u);
}

// Something a component can be besides a component: looked up by a cross cast.
class Tappable {
public:
    // Being virtual also makes the type polymorphic, which a dynamic cast from a component to this
    // unrelated base requires.
    virtual ~Tappable() = default;
    int taps = 0;
};

// Has two unrelated bases, so its Tappable part lies at another address than its Recorder part. A
// lookup has to return the converted pointer, not the component's address reinterpreted.
class TappableRecorder : public Recorder, public Tappable {
public:
    using Recorder::Recorder;
};

// A look by type, once asked for, follows the components made and removed after it: the same
// components in creation order, each as the type asked for.
TEST_F(SceneTest, LooksByTypeFollowLaterComponentsInCreationOrder) {
    // Both types are asked for while nothing exists. If the scene remembered these empty answers
    // without keeping them up to date, the checks below would find nothing.
    EXPECT_TRUE(scene.FindObjectsOfType<Tappable>().empty());
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
    Recorder* plain = Make("plain");
    auto* tappable =
        scene.CreateObject("tappable")->AddComponent<TappableRecorder>(&journal, "tappable");
    Recorder* dying = Make("dying");
    auto* late = scene.CreateObject("late")->AddComponent<TappableRecorder>(&journal, "late");
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(),
              (std::vector<Recorder*>{plain, tappable, dying, late}));
    EXPECT_EQ(scene.FindObjectsOfType<Tappable>(), (std::vector<Tappable*>{tappable, late}));
    EXPECT_EQ(scene.FindObjectOfType<Tappable>(), static_cast<Tappable*>(tappable));

    // Queued for removal: no longer found, in the same frame and after it.
    scene.Destroy(&dying->GetGameObject());
    // Removes just the component, whereas the line before removes a whole object. Both ways have
    // to take the component out of the lookups at once.
    scene.Destroy(tappable);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{plain, late}));
    EXPECT_EQ(scene.FindObjectOfType<Tappable>(), static_cast<Tappable*>(late));
    scene.RunFrame(0.016f);
    Recorder* after = Make("after");
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{plain, late, after}));
    late->GetGameObject().SetActive(false);
    EXPECT_TRUE(scene.FindObjectsOfType<Tappable>(false).empty());
    EXPECT_EQ(scene.FindObjectsOfType<Tappable>(true), (std::vector<Tappable*>{late}));
    // Writes through the found pointer and reads through the original one, which shows that the
    // lookup returned the right part of the same object.
    scene.FindObjectOfType<Tappable>()->taps += 1;
    EXPECT_EQ(late->taps, 1);
}

TEST_F(SceneTest, UnknownTemplateIsRefused) {
    EXPECT_EQ(scene.Instantiate("missing"), nullptr);
}

// Notes the scene that is running whenever one of its hooks is called.
class RunningProbe : public Component {
public:
    std::vector<std::pair<std::string, const Scene*>> seen;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }

private:
    // Asks for the running scene at the moment of the hook. The answer can differ from what the
    // test sees before and after the call.
    void Note(const char* hook) { seen.emplace_back(hook, Scene::Running()); }
};

TEST(RunningSceneTest, EveryHookRunsInsideItsOwnSceneWhateverSceneIsEntered) {
    Scene mine;
    Scene other;
    Scene::Playing entered(other);  // a driver of another game, entered between frames
    GameObject* object = mine.CreateObject("probe");
    RunningProbe* probe = object->AddComponent<RunningProbe>();  // Awake, OnEnable
    mine.RunFrame(0.1f);                                         // Start, Update
    object->SetActive(false);                                    // OnDisable
    object->SetActive(true);                                     // OnEnable
    // Each call into the probe's scene made that scene the running one just for its duration.
    // Afterwards the entry made above is in force again.
    EXPECT_EQ(Scene::Running(), &other);
    const std::vector<std::string> hooks = {"Awake",  "OnEnable",  "Start",
                                            "Update", "OnDisable", "OnEnable"};
    // Stops the test on a size mismatch, since the loop below indexes into the list.
    ASSERT_EQ(probe->seen.size(), hooks.size());
    for (size_t i = 0; i < hooks.size(); ++i) {
        SCOPED_TRACE(hooks[i]);
        EXPECT_EQ(probe->seen[i].first, hooks[i]);
        EXPECT_EQ(probe->seen[i].second, &mine);
    }
}

TEST(RunningSceneTest, EntriesEndInAnyOrderAndLeaveTheOthersEntered) {
    EXPECT_EQ(Scene::Running(), nullptr);
    Scene first;
    Scene second;
    Scene third;
    // Entries last as long as their object. Holding them by pointer lets the test end them out of
    // order, which plain local variables could not do.
    auto a = std::make_unique<Scene::Playing>(first);
    auto b = std::make_unique<Scene::Playing>(second);
    auto c = std::make_unique<Scene::Playing>(third);
    EXPECT_EQ(Scene::Running(), &third);
    b.reset();  // from the middle
    EXPECT_EQ(Scene::Running(), &third);
    c.reset();
    // With the second entry already gone, ending the third falls back to the first rather than to
    // the scene that was running when the third began.
    EXPECT_EQ(Scene::Running(), &first);
    auto d = std::make_unique<Scene::Playing>(second);
    a.reset();  // from the bottom, under a newer entry
    // Ending an older entry leaves the newer one in force. A scheme that put back the scene saved
    // at entry would report none here, because nothing was running before the first.
    EXPECT_EQ(Scene::Running(), &second);
    d.reset();
    EXPECT_EQ(Scene::Running(), nullptr);
}

TEST(TransformTest, WorldAndLocalRoundTripUnderRotatedScaledParent) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->SetLocalPosition({10, 0, 5});
    parent->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    parent->SetLocalScale({2, 2, 2});
    GameObject* child = scene.CreateObject("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+z) into +x; scale 2 doubles the offset.
    glm::vec3 world = child->GetPosition();
    // The offset (0, 0, 1) doubles to (0, 0, 2) and turns to (2, 0, 0). Added to the parent's (10,
    // 0, 5), that gives (12, 0, 5).
    EXPECT_NEAR(world.x, 12.0f, 1e-5f);
    EXPECT_NEAR(world.z, 5.0f, 1e-5f);
    glm::vec3 back = parent->InverseTransformPoint(world);
    EXPECT_NEAR(back.z, 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(child->Forward() - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);

    // The second argument keeps the world pose. Without a parent the local scale has to take over
    // the factor 2 that used to be inherited.
    child->SetParent(nullptr, true);
    EXPECT_NEAR(glm::length(child->GetPosition() - world), 0.0f, 1e-4f);
    EXPECT_NEAR(child->GetLocalScale().x, 2.0f, 1e-5f);
}

TEST(TransformTest, SetPositionInWorldUnderParent) {
    Scene scene;
    GameObject* parent = scene.CreateObject("parent");
    parent->SetLocalPosition({1, 2, 3});
    GameObject* child = scene.CreateObject("child", parent);
    child->SetPosition({4, 4, 4});
    // The parent has no rotation or scale, so the local position is a plain difference: (4-1, 4-2,
    // 4-3).
    EXPECT_EQ(child->GetLocalPosition(), glm::vec3(3, 2, 1));
}

/* A chain root > middle > leaf (plus a second root) whose world pose is read before every
   change: after each change every object must report exactly what an object built fresh with
   the same local transforms reports, so a world pose kept from before the change shows. */
TEST(TransformTest, WorldPoseFollowsEveryChangeUpTheChain) {
    Scene scene;
    GameObject* root = scene.CreateObject("root");
    GameObject* other = scene.CreateObject("other");
    GameObject* middle = scene.CreateObject("middle", root);
    GameObject* leaf = scene.CreateObject("leaf", middle);
    other->SetLocalPosition({-3, 1, 2});
    other->SetLocalRotation(glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 2, 0))));
    middle->SetLocalPosition({0, 1, 2});
    leaf->SetLocalPosition({1, 0, 0.5f});

    // The same pose built fresh: objects that never had a world pose to keep.
    auto expectFresh = [&](const char* change) {
        for (const GameObject* o : {root, middle, leaf, other}) {
            std::vector<const GameObject*> up;
            for (const GameObject* a = o; a != nullptr; a = a->GetParent()) {
                // Inserting at the front turns the walk from object to root around, so that each
                // copy below can be made under the copy of its parent.
                up.insert(up.begin(), a);
            }
            Scene fresh;
            GameObject* copy = nullptr;
            for (const GameObject* a : up) {
                copy = fresh.CreateObject(a->GetName(), copy);
                copy->SetLocalPosition(a->GetLocalPosition());
                copy->SetLocalRotation(a->GetLocalRotation());
                copy->SetLocalScale(a->GetLocalScale());
            }
            SCOPED_TRACE(std::string(change) + ": " + o->GetName());
            // Compared exactly and not within a tolerance: the same local values put through the
            // same steps give the same floats, so even a small difference points to a kept pose.
            EXPECT_EQ(o->GetPosition(), copy->GetPosition());
            EXPECT_EQ(o->GetRotation(), copy->GetRotation());
            EXPECT_EQ(o->GetLossyScale(), copy->GetLossyScale());
            EXPECT_EQ(o->Forward(), copy->Forward());
        }
    };
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const glm::quat yaw = glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 1, 0));
    // The changes build on each other and are never undone, so their order matters. For example,
    // "other turns" affects the middle object only because the entry before it moved the middle
    // object there.
    const Change changes[] = {
        {"root moves",
         [&] {
             root->SetLocalPosition({5, 0, -2});
         }},
        {"root turns", [&] { root->SetLocalRotation(yaw); }},
        {"root grows",
         [&] {
             root->SetLocalScale({2, 1, 3});
         }},
        {"middle moves in the world",
         [&] {
             middle->SetPosition({1, 2, 3});
         }},
        {"middle turns in the world", [&] { middle->SetRotation(yaw * yaw); }},
        {"middle shrinks",
         [&] {
             middle->SetLocalScale({0.5f, 0.5f, 0.5f});
         }},
        {"leaf moves",
         [&] {
             leaf->SetLocalPosition({0, 3, 0});
         }},
        {"middle goes under other, keeping its world pose", [&] { middle->SetParent(other); }},
        {"other turns", [&] { other->SetLocalRotation(yaw); }},
        {"middle goes back, keeping its local pose", [&] { middle->SetParent(root, false); }},
        {"leaf becomes a root", [&] { leaf->SetParent(nullptr); }},
        {"leaf goes under root", [&] { leaf->SetParent(root); }},
    };
    for (const Change& change : changes) {
        for (const GameObject* o : {root, middle, leaf, other}) {
            // The results are dropped on purpose. Reading makes each object work out its world
            // pose now, so that the change has something to outdate.
            o->GetPosition();  // known before the change
            o->GetRotation();
            o->GetLossyScale();
        }
        change.apply();
        expectFresh(change.name);
    }
}

TEST(FixedStepTest, AccumulatorRunsSeveralStepsOnLongFramesAndNoneOnShort) {
    struct Case {
        float frame;
        std::vector<int> expectedSteps;
    };
    // Time that does not fill a 0.02 s step is kept for the next call. At 0.05 s the first frame
    // runs 2 steps and keeps 0.01; the next has 0.06 and runs 3. At 0.016 s the first frame is too
    // short, and the second has 0.032 and runs 1.
    const std::vector<Case> cases = {
        {0.02f, {1, 1, 1, 1}},
        {0.01f, {0, 1, 0, 1}},
        {0.05f, {2, 3, 2, 3}},
        {0.016f, {0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        FixedStepClock clock(0.02f, 16);
        std::vector<int> steps;
        for (size_t i = 0; i < c.expectedSteps.size(); ++i) {
            steps.push_back(clock.Advance(c.frame));
        }
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame;
    }
}

TEST(FixedStepTest, CatchUpIsCappedAndTheBacklogDropped) {
    FixedStepClock clock(0.02f, 4);
    // One second holds 50 steps of 0.02 s, but a call returns at most 4. The zero-length call
    // after it would return 4 more if the other 46 were still owed.
    EXPECT_EQ(clock.Advance(1.0f), 4);
    EXPECT_EQ(clock.Advance(0.0f), 0);
}

TEST(FixedStepTest, SceneRunsFixedUpdatesFromGameTime) {
    std::vector<std::string> journal;
    Scene scene;
    auto* r = scene.CreateObject("r")->AddComponent<Recorder>(&journal, "r");
    for (int i = 0; i < 60; ++i) {
        scene.RunFrame(1.0f / 60.0f);
    }
    EXPECT_EQ(r->fixedUpdates, 50);  // one second of 0.02 s steps
    scene.SetTimeScale(0.0f);
    scene.RunFrame(0.1f);
    EXPECT_EQ(r->fixedUpdates, 50);
    // A time scale of zero stops the fixed steps, but not the frame updates: 60 frames before plus
    // this one.
    EXPECT_EQ(r->updates, 61);
}

/* Drives its object along x by `stride` each fixed step, turning it a little too. */
class StepMover : public Component {
public:
    glm::vec3 stride{1.0f, 0.0f, 0.0f};

protected:
    void FixedUpdate() override {
        GameObject& o = GetGameObject();
        o.SetLocalPosition(o.GetLocalPosition() + stride);
        o.SetLocalRotation(glm::angleAxis(0.01f, glm::vec3(0, 1, 0)) * o.GetLocalRotation());
    }
};

// Returns the x that would be drawn now, at the scene's current fraction between two fixed steps.
// The live position is left as it is.
float DrawnX(const Scene& scene, const GameObject& object) {
    glm::vec3 position;
    glm::quat rotation;
    object.DrawnLocalPose(scene.FixedStepAlpha(), position, rotation);
    return position.x;
}

TEST(FixedStepTest, ADrawnSceneShowsStepMovedObjectsOnASmoothPath) {
    // 60 frames a second over 50 steps a second: the steps come 0, 1, 1, 1, 1, 1... a frame,
    // but what is drawn must advance the same 5/6 m every frame.
    Scene scene;
    // Without this flag the drawn pose equals the live one, as the "not drawn" case in the next
    // test shows, and the smoothness checks would fail.
    scene.SetPresentationAttached(true);
    GameObject* car = scene.CreateObject("car");
    car->AddComponent<StepMover>();
    for (int frame = 0; frame < 3; ++frame) {  // until the first steps have been drawn
        scene.RunFrame(1.0f / 60.0f);
    }
    float last = DrawnX(scene, *car);
    std::vector<float> stepsSeen;
    float previousLive = car->GetLocalPosition().x;
    for (int frame = 0; frame < 30; ++frame) {
        scene.RunFrame(1.0f / 60.0f);
        const float drawn = DrawnX(scene, *car);
        // One unit per step at 50 steps a second, spread over 60 frames, is 0.833 a frame.
        EXPECT_NEAR(drawn - last, 50.0f / 60.0f, 1e-3f) << "frame " << frame;
        // One step behind at most, never ahead of the game.
        EXPECT_LE(drawn, car->GetLocalPosition().x + 1e-4f);
        EXPECT_GE(drawn, car->GetLocalPosition().x - 1.0f - 1e-4f);
        stepsSeen.push_back(car->GetLocalPosition().x - previousLive);
        previousLive = car->GetLocalPosition().x;
        last = drawn;
    }
    // The fixture really judders without the in-between poses.
    EXPECT_NE(std::count(stepsSeen.begin(), stepsSeen.end(), 0.0f), 0);
}

// Each case is a situation in which a blend between two steps would be wrong, so the drawn pose
// has to equal the live one exactly.
TEST(FixedStepTest, ObjectsMovedOutsideTheStepsJumpingOrNotDrawnStandWhereTheyAre) {
    struct Case {
        const char* name;
        bool drawn;
        std::function<void(StepMover&)> beforeLastFrame;
        std::function<void(GameObject&, GameObject&)> afterLastFrame;  // (object, other parent)
    };
    const auto nothing = [](GameObject&, GameObject&) {};
    const Case cases[] = {
        {"not drawn", false, [](StepMover&) {}, nothing},
        {"moved by a frame's update", true, [](StepMover&) {},
         [](GameObject& o, GameObject&) {
             o.SetLocalPosition(o.GetLocalPosition() + glm::vec3(0, 0, 0.1f));
         }},
        {"turned by a frame's update", true, [](StepMover&) {},
         [](GameObject& o, GameObject&) {
             o.SetLocalRotation(glm::angleAxis(1.0f, glm::vec3(1, 0, 0)));
         }},
        {"moved to another parent", true, [](StepMover&) {},
         [](GameObject& o, GameObject& other) { o.SetParent(&other, false); }},
        {"jumped within a step", true, [](StepMover& m) { m.stride = glm::vec3(50, 0, 0); },
         nothing},
    };
    for (const Case& c : cases) {
        Scene scene;
        scene.SetPresentationAttached(c.drawn);
        GameObject* other = scene.CreateObject("other");
        other->SetPosition({3, 0, 0});
        GameObject* car = scene.CreateObject("car");
        auto* mover = car->AddComponent<StepMover>();
        // Frames of 1/60 s give 0, 1 and 1 steps, so one step has moved the car before the last
        // frame and another falls within it. The stride set below takes effect in that last step.
        scene.RunFrame(1.0f / 60.0f);
        scene.RunFrame(1.0f / 60.0f);
        c.beforeLastFrame(*mover);
        scene.RunFrame(1.0f / 60.0f);
        c.afterLastFrame(*car, *other);
        glm::vec3 position;
        glm::quat rotation;
        // Asks for a point 0.3 of the way through the step. A blend over the usual stride of 1
        // would trail the live position by 0.7, so wrongly blending shows clearly.
        car->DrawnLocalPose(0.3f, position, rotation);
        EXPECT_EQ(position, car->GetLocalPosition()) << c.name;
        EXPECT_EQ(rotation, car->GetLocalRotation()) << c.name;
    }
}

}  // namespace
}  // namespace carlot::platform

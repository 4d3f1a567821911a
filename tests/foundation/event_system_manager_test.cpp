/*
 * Pins down the contract of the event bus: listeners are stored per event id under a key or an
 * owner component, run from the last added to the first, and a log line is written after them.
 * Static calls go to the bus of the running scene, while Of(scene) reaches the bus of a given one.
 * Most tests subscribe listeners that append their names to a shared list, post an event and
 * compare that list, which shows both who ran and in what order. The harder cases change the bus,
 * or destroy an owner, while a post is still going on.
 */
#include "foundation/event_system_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::foundation {
namespace {

using platform::ListenerKey;
using platform::LogCapture;

class EventSystemManagerTest : public ::testing::Test {
protected:
    // The bus of the scene the test plays.
    platform::Scene scene;
    // Makes the scene the running one, which the static bus calls need. Declared after the scene
    // so that it is destroyed before it.
    platform::Scene::Playing playing{scene};

    // A listener that writes its name to `calls`, known by the key {this, tag}.
    void Listen(EventId id, const std::string& name, int tag) {
        EventSystemManager::ListenEvent(
            id, Key(tag), [this, name](const EventArguments&) { calls.push_back(name); });
    }
    // Keys are compared by value, so a later Key(1) matches a listener added under an earlier
    // Key(1).
    ListenerKey Key(int tag) const { return ListenerKey{this, tag}; }

    std::vector<std::string> calls;
};

// A scene component that listens with itself as owner.
class Listener : public platform::Component {
public:
    std::vector<std::string>* calls = nullptr;
    std::string name;

    void Subscribe(EventId id) {
        // Passing the component as owner is what lets the bus drop the listener when the component
        // is destroyed; the lambda's captured pointer would dangle otherwise.
        EventSystemManager::ListenEvent(id, this, [this](const EventArguments&) {
            calls->push_back(name);  // touches this object: must never run once it is gone
        });
    }
};

TEST_F(EventSystemManagerTest, PostingAnEventNobodyListenedToDoesNothingAndLogsNothing) {
    LogCapture log;
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    // An event that never had a listener writes no line at all, unlike one whose listeners were
    // all removed.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::LevelStarted), 0u);
}

TEST_F(EventSystemManagerTest, ListenersRunLastAddedFirstThenTheEventLineIsWritten) {
    Listen(EventId::LevelStarted, "A", 1);
    Listen(EventId::LevelStarted, "B", 2);
    Listen(EventId::LevelStarted, "C", 3);
    Listen(EventId::LevelCompleted, "other", 4);
    // Logs instead of recording a name, so its line can be ordered against the bus's own. Being
    // added last it runs first, and the event line still comes after it.
    EventSystemManager::ListenEvent(EventId::LevelStarted, Key(5), [](const EventArguments&) {
        platform::Log::Info("listener ran");
    });

    LogCapture log;
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    EXPECT_EQ(calls, (std::vector<std::string>{"C", "B", "A"}));
    // Two lines for one post: the event line is written once, not once per listener.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "listener ran");  // first: the last added
    EXPECT_EQ(log.lines[1].text, "[EVENT] LevelStarted Event Invoked");
}

TEST_F(EventSystemManagerTest, AnEventWithAllListenersRemovedStillWritesItsLine) {
    Listen(EventId::StationUpgrade, "A", 1);
    // Removing the last listener leaves the event known to the bus, so a post still writes its
    // line.
    EventSystemManager::RemoveListener(EventId::StationUpgrade, Key(1));
    LogCapture log;
    EventSystemManager::InvokeEvent(EventId::StationUpgrade);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("[EVENT] StationUpgrade Event Invoked"));
}

TEST_F(EventSystemManagerTest, PostsHandTheirIdAndNamesOfUnknownIdsAreNumbers) {
    // No enumerator name is found for this value, so the log line falls back to the number.
    const auto unknown = static_cast<EventId>(42);
    EventId received = EventId::None;
    EventSystemManager::ListenEvent(unknown, Key(1),
                                    [&](const EventArguments& args) { received = args.EventId; });
    LogCapture log;
    EventSystemManager::InvokeEvent(unknown);
    EXPECT_EQ(received, unknown);
    EXPECT_TRUE(log.Contains("[EVENT] 42 Event Invoked"));

    // The event is still looked up by the first argument, but the listener gets the given
    // arguments untouched: it reads Arrived3 although the post was for 42.
    EventSystemManager::InvokeEvent(unknown, EventArguments{EventId::Arrived3});
    EXPECT_EQ(received, EventId::Arrived3);
}

// A removal takes away at most one entry and ignores a key it cannot find. With tag 1 added twice,
// one removal leaves one L1 call and a second leaves none; a surplus removal does not touch L2.
TEST_F(EventSystemManagerTest, RemovalTakesOneOccurrenceOfAnExistingListenerOnly) {
    struct Case {
        std::string name;
        std::vector<int> added;    // tags, in order; tag n is called "L<n>"
        std::vector<int> removed;  // tags
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"absent listener", {1, 2}, {3}, {"L2", "L1"}},
        {"remove on an event never listened to", {}, {1}, {}},
        {"added twice, removed once", {1, 1}, {1}, {"L1"}},
        {"added twice, removed twice", {1, 1}, {1, 1}, {}},
        {"removed more often than added", {1, 2}, {1, 1}, {"L2"}},
        {"middle one", {1, 2, 3}, {2}, {"L3", "L1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one scene and so one bus; without Init the listeners of earlier cases
        // would be called too.
        EventSystemManager::Init();
        calls.clear();
        for (int tag : c.added) {
            Listen(EventId::CarGetInLine, "L" + std::to_string(tag), tag);
        }
        for (int tag : c.removed) {
            EventSystemManager::RemoveListener(EventId::CarGetInLine, Key(tag));
        }
        EventSystemManager::InvokeEvent(EventId::CarGetInLine);
        EXPECT_EQ(calls, c.expected);
    }
}

// Equal keys are told apart only by age: the removal takes "old", the first one added, and "new"
// stays.
TEST_F(EventSystemManagerTest, RemovingAKeyAddedTwiceRemovesTheEarliestAdded) {
    EventSystemManager::ListenEvent(EventId::Arrived15, Key(1),
                                    [this](const EventArguments&) { calls.push_back("old"); });
    EventSystemManager::ListenEvent(EventId::Arrived15, Key(1),
                                    [this](const EventArguments&) { calls.push_back("new"); });
    EventSystemManager::RemoveListener(EventId::Arrived15, Key(1));
    EventSystemManager::InvokeEvent(EventId::Arrived15);
    EXPECT_EQ(calls, (std::vector<std::string>{"new"}));
}

// A removal takes effect at once, even within the running post, while an added listener waits for
// the next post. When L3 removes listener 1, the first post gives L3, L2 and never reaches L1.
// When L2 adds L9, the first post still gives L3, L2, L1, and the second starts with L9 as the
// newest.
TEST_F(EventSystemManagerTest, ChangesDuringAPost) {
    struct Case {
        std::string name;
        int remover;  // the tag of the listener that acts (listeners 1, 2, 3 are added in order)
        int removed;  // the tag it removes; 0: it adds listener 9 instead
        std::vector<std::string> first;
        std::vector<std::string> second;
    };
    const std::vector<Case> cases{
        {"removes itself", 2, 2, {"L3", "L2", "L1"}, {"L3", "L1"}},
        {"last added removes itself", 3, 3, {"L3", "L2", "L1"}, {"L2", "L1"}},
        {"removes one not called yet", 3, 1, {"L3", "L2"}, {"L3", "L2"}},
        {"removes one already called", 1, 3, {"L3", "L2", "L1"}, {"L2", "L1"}},
        {"adds a listener", 2, 0, {"L3", "L2", "L1"}, {"L9", "L3", "L2", "L1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops the previous case's listeners, which hold a reference to an `acted` that no
        // longer exists.
        EventSystemManager::Init();
        calls.clear();
        bool acted = false;
        for (int tag = 1; tag <= 3; ++tag) {
            EventSystemManager::ListenEvent(
                EventId::ClickedOnTask, Key(tag), [this, tag, &c, &acted](const EventArguments&) {
                    // Recorded before acting, so a listener that removes itself still appears in
                    // the first post.
                    calls.push_back("L" + std::to_string(tag));
                    if (tag != c.remover || acted) {
                        return;
                    }
                    // Limits the change to one. Without it the adding case would add another L9
                    // during the second post.
                    acted = true;
                    if (c.removed != 0) {
                        EventSystemManager::RemoveListener(EventId::ClickedOnTask, Key(c.removed));
                    } else {
                        Listen(EventId::ClickedOnTask, "L9", 9);
                    }
                });
        }
        EventSystemManager::InvokeEvent(EventId::ClickedOnTask);
        EXPECT_EQ(calls, c.first);
        calls.clear();
        EventSystemManager::InvokeEvent(EventId::ClickedOnTask);
        EXPECT_EQ(calls, c.second);
    }
}

TEST_F(EventSystemManagerTest, AListenerMayPostTheSameEventAgain) {
    int depth = 0;
    EventSystemManager::ListenEvent(EventId::LevelCompleted, Key(1), [&](const EventArguments&) {
        calls.push_back("outer" + std::to_string(depth));
        // Only the outermost call posts again. The counter is 1 by the nested call, which records
        // "outer1" and returns, ending the recursion.
        if (depth++ == 0) {
            EventSystemManager::RemoveListener(EventId::LevelCompleted, Key(2));
            EventSystemManager::InvokeEvent(EventId::LevelCompleted);
        }
    });
    Listen(EventId::LevelCompleted, "L2", 2);
    Listen(EventId::LevelCompleted, "L3", 3);
    EventSystemManager::InvokeEvent(EventId::LevelCompleted);
    // Outer post: L3, L2, then the listener posts again without L2: L3, the listener.
    EXPECT_EQ(calls, (std::vector<std::string>{"L3", "L2", "outer0", "L3", "outer1"}));
    // Listener 2 was removed inside the outer post and stays removed; the reposting listener and
    // L3 remain.
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::LevelCompleted), 2u);
}

TEST_F(EventSystemManagerTest, ListenersOfDestroyedOwnersAreNeverCalled) {
    auto* keep = scene.CreateObject("keep")->AddComponent<Listener>();
    auto* gone = scene.CreateObject("gone")->AddComponent<Listener>();
    keep->calls = gone->calls = &calls;
    keep->name = "keep";
    gone->name = "gone";
    keep->Subscribe(EventId::ProfitBoosterActivated);
    gone->Subscribe(EventId::ProfitBoosterActivated);

    EventSystemManager::InvokeEvent(EventId::ProfitBoosterActivated);
    // Both owners are alive here, which shows that the later silence of "gone" comes from its
    // destruction and not from a failed subscription.
    EXPECT_EQ(calls, (std::vector<std::string>{"gone", "keep"}));

    scene.Destroy(&gone->GetGameObject());
    scene.RunFrame(0.02f);  // removed at the end of the frame: its memory is gone
    calls.clear();
    EventSystemManager::InvokeEvent(EventId::ProfitBoosterActivated);
    EXPECT_EQ(calls, (std::vector<std::string>{"keep"}));
    // The destroyed owner's entry is not counted either, though nobody called RemoveListener for
    // it.
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::ProfitBoosterActivated), 1u);

    // The owner overload removes by owner.
    EventSystemManager::RemoveListener(EventId::ProfitBoosterActivated, keep);
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::ProfitBoosterActivated), 0u);
}

TEST_F(EventSystemManagerTest, AnOwnerDestroyedByAnEarlierListenerIsSkippedInTheSamePost) {
    auto* victim = scene.CreateObject("victim")->AddComponent<Listener>();
    victim->calls = &calls;
    victim->name = "victim";
    victim->Subscribe(EventId::BonusProfitUnlocked);
    // Watches the component's life without touching it; the raw pointer must not be used once the
    // post has run.
    platform::Handle<Listener> handle(victim);
    // Added later, so called first: ends the victim's life during the post.
    EventSystemManager::ListenEvent(EventId::BonusProfitUnlocked, Key(1),
                                    [&](const EventArguments&) {
                                        scene.Destroy(&victim->GetGameObject());
                                        // Destroy alone leaves the object alive until the end of a
                                        // frame, so a whole frame is run inside the listener. The
                                        // victim is then gone before the post reaches its entry.
                                        scene.RunFrame(0.02f);
                                    });
    EventSystemManager::InvokeEvent(EventId::BonusProfitUnlocked);
    EXPECT_FALSE(handle);
    EXPECT_TRUE(calls.empty());
}

// Init forgets the event itself and not just its listeners: the post writes no line, as if nobody
// had ever listened.
TEST_F(EventSystemManagerTest, InitForgetsEveryEvent) {
    Listen(EventId::LevelStarted, "A", 1);
    EventSystemManager::Init();
    LogCapture log;
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(EventSystemManagerTest, EachSceneHasItsOwnBus) {
    Listen(EventId::LevelStarted, "mine", 1);
    {
        platform::Scene other;
        // The static calls now go to the other scene's bus. When the block ends the fixture's
        // scene is the running one again, with its listener still in place.
        platform::Scene::Playing entered(other);
        EXPECT_EQ(EventSystemManager::ListenerCount(EventId::LevelStarted), 0u);
        Listen(EventId::LevelStarted, "other", 2);
        EventSystemManager::InvokeEvent(EventId::LevelStarted);
        EXPECT_EQ(calls, (std::vector<std::string>{"other"}));
    }
    calls.clear();
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    EXPECT_EQ(calls, (std::vector<std::string>{"mine"}));
}

// Scene `first` is never the running one, yet its bus takes listeners, posts, counts and removals
// through Of. The static calls reach only the bus of `second`, so a post on one side is not heard
// on the other.
TEST(EventBusOfSceneTest, AScenesOwnBusServesItWhicheverSceneIsRunning) {
    platform::Scene first;
    platform::Scene second;
    platform::Scene::Playing playing(second);
    std::vector<std::string> heard;
    EventSystemManager::Of(first).ListenEvent(
        EventId::LevelStarted, ListenerKey{&heard, 1},
        [&](const EventArguments&) { heard.push_back("first"); });
    EventSystemManager::ListenEvent(EventId::LevelStarted, ListenerKey{&heard, 2},
                                    [&](const EventArguments&) { heard.push_back("second"); });
    EXPECT_EQ(EventSystemManager::Of(first).ListenerCount(EventId::LevelStarted), 1u);
    EventSystemManager::Of(first).InvokeEvent(EventId::LevelStarted);
    EXPECT_EQ(heard, (std::vector<std::string>{"first"}));
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"}));
    EventSystemManager::Of(first).RemoveListener(EventId::LevelStarted, ListenerKey{&heard, 1});
    EXPECT_EQ(EventSystemManager::Of(first).ListenerCount(EventId::LevelStarted), 0u);
    // Removing from the first scene's bus leaves the second scene's listener alone.
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::LevelStarted), 1u);
}

TEST(EventBusWithoutSceneTest, AListenerIsRefusedAndAPostReachesNobody) {
    // Uses no fixture, because one would put a scene into play. A scene still running here would
    // accept the listener and make the checks below meaningless.
    ASSERT_EQ(platform::Scene::Running(), nullptr);
    LogCapture log;
    int heard = 0;
    EventSystemManager::ListenEvent(EventId::LevelStarted, ListenerKey{&heard, 0},
                                    [&](const EventArguments&) { ++heard; });
    EXPECT_TRUE(log.Contains("no scene is running", platform::LogLevel::Error));
    // Without a scene a post does nothing and a count gives 0, while adding a listener logs an
    // error because the subscription would be lost.
    EventSystemManager::InvokeEvent(EventId::LevelStarted);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(EventSystemManager::ListenerCount(EventId::LevelStarted), 0u);
}

}  // namespace
}  // namespace carlot::foundation

#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <unordered_map>

#include "platform/notification.h"
#include "platform/object.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::foundation {

/* The game-wide signals of the event bus. Tutorial steps may name any value from their data. */
enum class EventId : int {
    None = 0,
    ProfitBoosterActivated = 1,
    ProfitBoosterDeactivated = 2,
    LevelCompleted = 3,
    BonusProfitUnlocked = 4,
    BonusUnitUnlocked = 5,
    LevelStarted = 6,
    CarGetInLine = 7,
    Arrived3 = 8,
    Arrived15 = 9,
    Arrived22 = 10,
    ClickedOnTask = 11,
    CarStartParking = 12,
    StationUpgrade = 13,
};

/* The value's name ("LevelStarted"); the number as text for values without one. */
std::string EnumName(EventId id);

/* What a post hands its listeners. Posts without arguments hand over their own id. */
struct EventArguments {
    foundation::EventId EventId = foundation::EventId::None;
};

/* One event's listeners. A listener is known by its key (owner address and tag), so it can be
   removed again; a listener added with an owner object is skipped once that owner is destroyed
   (and dropped when the list is next tidied). */
class Event {
public:
    using Callback = std::function<void(const EventArguments&)>;

    /* Appends a listener; the same key may be added twice (it is then called twice). */
    void AddObserver(platform::ListenerKey key, Callback observer);
    void AddObserver(const platform::Object* owner, Callback observer, int tag = 0);
    /* Removes the first (earliest added) listener with this key; false when there is none. */
    bool RemoveObserver(platform::ListenerKey key);
    /* Calls the listeners from the last added to the first. Listeners may add or remove
       listeners (themselves included) meanwhile: a removed listener that was not called yet is
       not called, one added during the call is called from the next post on. */
    void Invoke(const EventArguments& args);

    /* Listeners that would be called now. */
    size_t Count() const;
    bool Contains(platform::ListenerKey key) const;

private:
    struct Observer {
        platform::ListenerKey key;
        platform::LifeToken life;
        bool owned = false;
        bool removed = false;
        Callback callback;

        bool Live() const { return !removed && (!owned || !life.expired()); }
    };
    void Tidy();

    // A deque: listeners added while a post runs never move the ones being called.
    std::deque<Observer> _observers;
    int _invoking = 0;
    bool _untidy = false;
};

/* One game's event bus: one `Event` per `EventId`, created by the first listener. Each scene
   has its own (`EventSystemManager::Of`). */
class EventBus {
public:
    using Callback = Event::Callback;

    void ListenEvent(EventId id, platform::ListenerKey key, Callback observer);
    /* A listener of `owner`: never called once the owner is destroyed. */
    void ListenEvent(EventId id, const platform::Object* owner, Callback observer, int tag = 0);
    /* Removes the first listener with this key from the event; nothing when absent. */
    void RemoveListener(EventId id, platform::ListenerKey key);
    void RemoveListener(EventId id, const platform::Object* owner, int tag = 0);

    /* Calls the event's listeners (last added first), then writes the line
       "[EVENT] <name> Event Invoked"; nothing at all when nobody ever listened to `id`. */
    void InvokeEvent(EventId id);
    void InvokeEvent(EventId id, const EventArguments& args);

    /* Listeners of `id` that a post would call now. */
    size_t ListenerCount(EventId id) const;
    /* Forgets every event and listener. Never call it from a listener. */
    void Clear() { _events.clear(); }

private:
    std::unordered_map<EventId, Event> _events;
};

/* The game's event bus. Code with a scene of its own (a component: `GetScene()`) uses that
   scene's bus through `Of`; the static calls use the running scene's (see
   `platform::Scene::Running`), and with no scene running a listener is refused (logged) and a
   post reaches nobody. */
class EventSystemManager {
public:
    using Callback = Event::Callback;

    static EventBus& Of(platform::Scene& scene);

    /* Empties the running scene's table (between test cases). Never call it from a
       listener. */
    static void Init();

    static void ListenEvent(EventId id, platform::ListenerKey key, Callback observer);
    static void ListenEvent(EventId id, const platform::Object* owner, Callback observer,
                            int tag = 0);
    static void RemoveListener(EventId id, platform::ListenerKey key);
    static void RemoveListener(EventId id, const platform::Object* owner, int tag = 0);
    static void InvokeEvent(EventId id);
    static void InvokeEvent(EventId id, const EventArguments& args);
    static size_t ListenerCount(EventId id);

private:
    /* The running scene's bus; nullptr when no scene is running. */
    static EventBus* Running();
    /* The running scene's bus, else nullptr with the error line of a refused listener. */
    static EventBus* RunningForListener();
};

}  // namespace carlot::foundation

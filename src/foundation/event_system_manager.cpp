/*
 * Delivers game signals to the callbacks registered for them. A static call finds the running
 * scene's bus, the bus finds the listener list by event id, and the list calls its entries one
 * after another. Callbacks may add or remove listeners while that list is being walked, so a
 * removal then only marks the entry, and dead entries are erased once no post is running on the
 * list. The bus logs a post after its listeners have returned, so lines of posts made by a
 * listener come before the line of the post that called it.
 */
#include "foundation/event_system_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::foundation {

namespace {

// The names of the declared values; empty for others.
std::string_view DeclaredName(EventId id) {
    // There is no default case: a number from data that matches no case leaves the switch and
    // gives the empty name.
    switch (id) {
        case EventId::None:
            return "None";
        case EventId::ProfitBoosterActivated:
            return "ProfitBoosterActivated";
        case EventId::ProfitBoosterDeactivated:
            return "ProfitBoosterDeactivated";
        case EventId::LevelCompleted:
            return "LevelCompleted";
        case EventId::BonusProfitUnlocked:
            return "BonusProfitUnlocked";
        case EventId::BonusUnitUnlocked:
            return "BonusUnitUnlocked";
        case EventId::LevelStarted:
            return "LevelStarted";
        case EventId::CarGetInLine:
            return "CarGetInLine";
        case EventId::Arrived3:
            return "Arrived3";
        case EventId::Arrived15:
            return "Arrived15";
        case EventId::Arrived22:
            return "Arrived22";
        case EventId::ClickedOnTask:
            return "ClickedOnTask";
        case EventId::CarStartParking:
            return "CarStartParking";
        case EventId::StationUpgrade:
            return "StationUpgrade";
    }
    return {};
}

}  // namespace

// A declared value gives its name, another one its number: 6 gives "LevelStarted", 14 gives "14".
std::string EnumName(EventId id) {
    const std::string_view name = DeclaredName(id);
    return name.empty() ? std::to_string(static_cast<int>(id)) : std::string(name);
}

// ---- Event ----

void Event::AddObserver(platform::ListenerKey key, Callback observer) {
    Tidy();
    // With `owned` false the empty life token is never looked at, so this listener stays until it
    // is removed by key or the bus is cleared.
    _observers.push_back(Observer{key, platform::LifeToken{}, false, false, std::move(observer)});
}

// `owner` must not be null: its life token is read here. The tag tells several listeners of one
// owner apart.
void Event::AddObserver(const platform::Object* owner, Callback observer, int tag) {
    Tidy();
    _observers.push_back(Observer{platform::ListenerKey{owner, tag}, owner->Life(), true, false,
                                  std::move(observer)});
}

// Entries already marked are passed over, so with one key added twice, two calls remove both, even
// during a post.
bool Event::RemoveObserver(platform::ListenerKey key) {
    for (Observer& observer : _observers) {
        if (observer.Live() && observer.key == key) {
            // Marked, not erased: a post may be running this very callback.
            observer.removed = true;
            _untidy = true;
            // Outside a post this erases the entry at once and leaves `observer` dangling, so
            // nothing may touch it before the return.
            Tidy();
            return true;
        }
    }
    return false;
}

void Event::Invoke(const EventArguments& args) {
    // A depth, not a flag: a listener may post the same event again, and the inner post must not
    // erase entries the outer one still has to walk.
    ++_invoking;
    // Indices stay valid during the walk: nothing is erased while a post runs and listeners
    // added meanwhile go to the end, after the starting point.
    for (size_t i = _observers.size(); i-- > 0;) {
        Observer& observer = _observers[i];
        // Checked at each entry's turn: with listeners 0, 1 and 2, if 2 runs first and removes 0,
        // then 1 is called and 0 is skipped. This is also where the death of an owner is noticed
        // and the list flagged for tidying.
        if (!observer.Live()) {
            _untidy = true;
            continue;
        }
        // Calling an empty std::function would throw, so such a listener is passed over, though
        // Count still includes it.
        if (observer.callback) {
            observer.callback(args);
        }
    }
    --_invoking;
    Tidy();
}

size_t Event::Count() const {
    // The deque's size would be too high, since removed entries and those of destroyed owners can
    // still be in it.
    return static_cast<size_t>(std::count_if(_observers.begin(), _observers.end(),
                                             [](const Observer& o) { return o.Live(); }));
}

bool Event::Contains(platform::ListenerKey key) const {
    return std::any_of(_observers.begin(), _observers.end(),
                       [&](const Observer& o) { return o.Live() && o.key == key; });
}

void Event::Tidy() {
    // Erasing during a post would shift the indices Invoke walks by and could destroy the callback
    // being run.
    if (_invoking > 0 || !_untidy) {
        return;
    }
    std::erase_if(_observers, [](const Observer& o) { return !o.Live(); });
    _untidy = false;
}

// ---- EventBus ----

void EventBus::ListenEvent(EventId id, platform::ListenerKey key, Callback observer) {
    // The first listener creates the event here. Map elements keep their address when the table
    // grows, so a listener may register for a new event while another event is being posted.
    _events[id].AddObserver(key, std::move(observer));
}

void EventBus::ListenEvent(EventId id, const platform::Object* owner, Callback observer, int tag) {
    _events[id].AddObserver(owner, std::move(observer), tag);
}

void EventBus::RemoveListener(EventId id, platform::ListenerKey key) {
    auto it = _events.find(id);
    if (it != _events.end()) {
        // An event whose last listener leaves stays in the map, so later posts to it are still
        // logged.
        it->second.RemoveObserver(key);
    }
}

void EventBus::RemoveListener(EventId id, const platform::Object* owner, int tag) {
    // The key has to be built as AddObserver builds it; a different tag finds nothing.
    RemoveListener(id, platform::ListenerKey{owner, tag});
}

void EventBus::InvokeEvent(EventId id) {
    InvokeEvent(id, EventArguments{id});
}

// Only `id` selects the listeners; `args` is handed on as it is, even if it carries another id.
void EventBus::InvokeEvent(EventId id, const EventArguments& args) {
    auto it = _events.find(id);
    if (it == _events.end()) {
        return;
    }
    // `it` is not used after this call, because a listener that registers for a new event can make
    // the map rehash and invalidate iterators.
    it->second.Invoke(args);
    // The line is built only when some sink can receive it.
    if (platform::Log::GetLevel() <= platform::LogLevel::Info) {
        const std::string_view declared = DeclaredName(id);
        std::string line;
        // The longest declared name has 24 characters, giving 8 + 24 + 14 = 46, so one allocation
        // is enough.
        line.reserve(64);
        line.append("[EVENT] ");
        // Both branches become a string_view. The temporary text from EnumName lives until the end
        // of the statement, so it is copied in time.
        line.append(declared.empty() ? EnumName(id) : declared);
        line.append(" Event Invoked");
        platform::Log::Info(line);
    }
}

size_t EventBus::ListenerCount(EventId id) const {
    auto it = _events.find(id);
    return it == _events.end() ? 0 : it->second.Count();
}

// ---- EventSystemManager ----

EventBus& EventSystemManager::Of(platform::Scene& scene) {
    return scene.Services().Ensure<EventBus>();
}

EventBus* EventSystemManager::Running() {
    platform::Scene* scene = platform::Scene::Running();
    return scene != nullptr ? &Of(*scene) : nullptr;
}

// Only adding a listener reports a missing scene; removing, posting and counting go through
// Running and stay silent.
EventBus* EventSystemManager::RunningForListener() {
    EventBus* bus = Running();
    if (bus == nullptr) {
        platform::Log::Error("An event listener was added while no scene is running.");
    }
    return bus;
}

void EventSystemManager::Init() {
    if (EventBus* bus = Running()) {
        bus->Clear();
    }
}

void EventSystemManager::ListenEvent(EventId id, platform::ListenerKey key, Callback observer) {
    if (EventBus* bus = RunningForListener()) {
        bus->ListenEvent(id, key, std::move(observer));
    }
}

void EventSystemManager::ListenEvent(EventId id, const platform::Object* owner, Callback observer,
                                     int tag) {
    if (EventBus* bus = RunningForListener()) {
        bus->ListenEvent(id, owner, std::move(observer), tag);
    }
}

void EventSystemManager::RemoveListener(EventId id, platform::ListenerKey key) {
    if (EventBus* bus = Running()) {
        bus->RemoveListener(id, key);
    }
}

void EventSystemManager::RemoveListener(EventId id, const platform::Object* owner, int tag) {
    RemoveListener(id, platform::ListenerKey{owner, tag});
}

void EventSystemManager::InvokeEvent(EventId id) {
    InvokeEvent(id, EventArguments{id});
}

void EventSystemManager::InvokeEvent(EventId id, const EventArguments& args) {
    if (EventBus* bus = Running()) {
        bus->InvokeEvent(id, args);
    }
}

size_t EventSystemManager::ListenerCount(EventId id) {
    const EventBus* bus = Running();
    return bus != nullptr ? bus->ListenerCount(id) : 0;
}

}  // namespace carlot::foundation

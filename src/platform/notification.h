#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"

namespace carlot::platform {

/* Identity of a listener, so it can be removed again: the owner's address plus a tag that
   tells apart several listeners of one owner (use a distinct small number per method). */
struct ListenerKey {
    const void* owner = nullptr;
    int tag = 0;
    bool operator==(const ListenerKey&) const = default;
};

/* A multicast notification: listeners are called in the order they were added; the same key
   may be added twice (and is then called twice). A listener whose owner has been destroyed is
   skipped and dropped, never called. Adding or removing during a raise is safe: the raise
   walks the listeners present when it began, skipping those removed meanwhile. */
template <class... Args>
class Notification {
public:
    using Callback = std::function<void(Args...)>;

    /* Adds a listener owned by `owner` (an Object: skipped once destroyed). */
    void Add(const Object* owner, Callback callback, int tag = 0) {
        _listeners.push_back(Entry{ListenerKey{owner, tag}, owner->Life(), true,
                                   std::move(callback), _nextSerial++});
    }
    /* Adds a listener with a key but no life token (static functions, long-lived services). */
    void Add(ListenerKey key, Callback callback) {
        _listeners.push_back(Entry{key, LifeToken{}, false, std::move(callback), _nextSerial++});
    }
    /* Removes the first listener with this key; nothing when absent. */
    void Remove(ListenerKey key) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if (it->key == key) {
                _listeners.erase(it);
                return;
            }
        }
    }
    void Remove(const Object* owner, int tag = 0) { Remove(ListenerKey{owner, tag}); }
    /* Removes every listener of an owner. */
    void RemoveAll(const void* owner) {
        std::erase_if(_listeners, [owner](const Entry& e) { return e.key.owner == owner; });
    }
    void Clear() { _listeners.clear(); }
    bool Empty() const {
        for (const auto& e : _listeners) {
            if (!e.owned || !e.life.expired()) {
                return false;
            }
        }
        return true;
    }
    size_t Count() const { return _listeners.size(); }
    bool Contains(ListenerKey key) const {
        for (const auto& e : _listeners) {
            if (e.key == key) {
                return true;
            }
        }
        return false;
    }

    /* Calls every listener (if any) with the arguments. */
    void Raise(Args... args) {
        std::erase_if(_listeners, [](const Entry& e) { return e.owned && e.life.expired(); });
        if (_listeners.empty()) {
            return;
        }
        std::vector<uint64_t> serials;
        serials.reserve(_listeners.size());
        for (const auto& e : _listeners) {
            serials.push_back(e.serial);
        }
        for (uint64_t serial : serials) {
            Callback callback;
            for (const auto& e : _listeners) {
                if (e.serial == serial) {
                    if (!e.owned || !e.life.expired()) {
                        callback = e.callback;
                    }
                    break;
                }
            }
            if (callback) {
                callback(args...);
            }
        }
    }
    void operator()(Args... args) { Raise(args...); }

private:
    struct Entry {
        ListenerKey key;
        LifeToken life;
        bool owned;
        Callback callback;
        uint64_t serial;
    };
    std::vector<Entry> _listeners;
    uint64_t _nextSerial = 1;
};

}  // namespace carlot::platform

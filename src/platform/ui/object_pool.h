#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"

namespace carlot::platform::ui {

/* A pool of reusable objects (floating texts, arrows): taking one reuses a returned one or
   creates a new one; returning keeps it for later, up to `maximum` kept, beyond which it is
   destroyed. Returning an object that is already in the pool is refused with an error, so an
   object is never handed out twice. Objects destroyed while pooled are dropped. */
template <class T>
class ObjectPool {
public:
    struct Settings {
        std::function<T*()> create;
        std::function<void(T*)> onTake;     // e.g. activate
        std::function<void(T*)> onReturn;   // e.g. deactivate
        std::function<void(T*)> onDestroy;  // for objects beyond the maximum
        size_t capacity = 10;               // room reserved at once
        size_t maximum = 10000;             // most objects kept in the pool
    };

    explicit ObjectPool(Settings settings) : _settings(std::move(settings)) {
        _pooled.reserve(_settings.capacity);
    }

    /* A pooled object, or a new one; nullptr when creation fails. */
    T* Take() {
        T* object = nullptr;
        while (object == nullptr && !_pooled.empty()) {
            object = _pooled.back().Get();
            _pooled.pop_back();
        }
        if (object == nullptr) {
            object = _settings.create ? _settings.create() : nullptr;
            if (object == nullptr) {
                return nullptr;
            }
            ++_created;
        }
        ++_active;
        if (_settings.onTake) {
            _settings.onTake(object);
        }
        return object;
    }

    /* Gives an object back; false (with an error logged) for nothing or for an object that is
       already in the pool. */
    bool Return(T* object) {
        if (object == nullptr) {
            Log::Error("Trying to release nothing to the pool.");
            return false;
        }
        for (const Handle<T>& pooled : _pooled) {
            if (pooled.Get() == object) {
                Log::Error(
                    "Trying to release an object that has already been released to the pool.");
                return false;
            }
        }
        if (_active > 0) {
            --_active;
        }
        if (_settings.onReturn) {
            _settings.onReturn(object);
        }
        if (CountInactive() < _settings.maximum) {
            _pooled.emplace_back(object);
        } else if (_settings.onDestroy) {
            _settings.onDestroy(object);
        }
        return true;
    }

    /* Objects waiting in the pool (alive). */
    size_t CountInactive() const {
        return static_cast<size_t>(std::count_if(
            _pooled.begin(), _pooled.end(), [](const Handle<T>& h) { return h.Get() != nullptr; }));
    }
    /* Objects handed out and not returned. */
    size_t CountActive() const { return _active; }
    /* Objects ever created by the pool. */
    size_t CountCreated() const { return _created; }

    /* Destroys every pooled object. */
    void Clear() {
        for (const Handle<T>& pooled : _pooled) {
            if (T* object = pooled.Get(); object != nullptr && _settings.onDestroy) {
                _settings.onDestroy(object);
            }
        }
        _pooled.clear();
    }

private:
    Settings _settings;
    std::vector<Handle<T>> _pooled;
    size_t _active = 0;
    size_t _created = 0;
};

}  // namespace carlot::platform::ui

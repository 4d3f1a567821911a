#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace carlot::platform {

/* The number a service type is filed under in every registry: given on the type's first use,
   never changed, so it is a constant of the program, not state of a game. */
class ServiceSlot {
public:
    template <class T>
    static size_t Of() {
        static const size_t slot = Next();
        return slot;
    }

private:
    static size_t Next() {
        static std::atomic<size_t> next{0};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
};

/* The services a scene offers (preference store, resources, clock, audio, adverts, the game's
   managers and the state it keeps per game), found by their interface type. A front-end
   registers the real ones, tests and the simulator the headless ones. Services may be owned
   here or only referred to; owned ones are destroyed newest first. */
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry() {
        // Newest first, each unlisted before it goes: a service may use the ones registered
        // before it until it is destroyed, and never finds one already gone.
        while (!_owned.empty()) {
            Owned last = std::move(_owned.back());
            _owned.pop_back();
            if (_services[last.slot] == last.registered) {
                _services[last.slot] = nullptr;
            }
        }
    }
    ServiceRegistry(const ServiceRegistry&) = delete;
    ServiceRegistry& operator=(const ServiceRegistry&) = delete;

    template <class T>
    void Set(T* service) {
        Put(ServiceSlot::Of<T>(), service, nullptr);
    }
    template <class T, class Impl>
    Impl* Own(std::unique_ptr<Impl> service) {
        Impl* raw = service.get();
        Put(ServiceSlot::Of<T>(), static_cast<T*>(raw), std::shared_ptr<void>(std::move(service)));
        return raw;
    }
    /* The service registered for T, else a new T (default-constructed) owned here from now on:
       state the scene keeps for the game, such as the fallback of a service nobody
       registered. */
    template <class T>
    T& Ensure() {
        if (T* existing = Get<T>()) {
            return *existing;
        }
        return *Own<T>(std::make_unique<T>());
    }
    /* The service registered for T, or nullptr. */
    template <class T>
    T* Get() const {
        const size_t slot = ServiceSlot::Of<T>();
        return slot < _services.size() ? static_cast<T*>(_services[slot]) : nullptr;
    }

private:
    struct Owned {
        size_t slot;
        void* registered;  // as filed, the interface's address
        std::shared_ptr<void> service;
    };

    void Put(size_t slot, void* service, std::shared_ptr<void> owned) {
        if (slot >= _services.size()) {
            _services.resize(slot + 1, nullptr);
        }
        _services[slot] = service;
        std::shared_ptr<void> replaced;  // freed after the registry is consistent again
        for (auto it = _owned.begin(); it != _owned.end(); ++it) {
            if (it->slot == slot) {
                replaced = std::move(it->service);
                _owned.erase(it);
                break;
            }
        }
        if (owned) {
            _owned.push_back(Owned{slot, service, std::move(owned)});
        }
    }

    std::vector<void*> _services;  // by slot
    std::vector<Owned> _owned;     // the owned services, in registration order
};

}  // namespace carlot::platform

#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace carlot::platform {

/* The engine services a scene offers (preference store, resources, clock, audio, adverts...),
   found by their interface type. A front-end registers the real ones, tests and the simulator
   the headless ones. Services may be owned here or only referred to. */
class ServiceRegistry {
public:
    template <class T>
    void Set(T* service) {
        _services[std::type_index(typeid(T))] = Entry{service, nullptr};
    }
    template <class T, class Impl>
    Impl* Own(std::unique_ptr<Impl> service) {
        Impl* raw = service.get();
        _services[std::type_index(typeid(T))] =
            Entry{static_cast<T*>(raw), std::shared_ptr<void>(std::move(service))};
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
        auto it = _services.find(std::type_index(typeid(T)));
        return it == _services.end() ? nullptr : static_cast<T*>(it->second.service);
    }

private:
    struct Entry {
        void* service;
        std::shared_ptr<void> owned;
    };
    std::unordered_map<std::type_index, Entry> _services;
};

}  // namespace carlot::platform

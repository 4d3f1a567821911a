#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::foundation {

/* Readable type name for log lines ("GameplayManager"). */
template <class T>
std::string TypeName() {
    std::string name = typeid(T).name();
    // Itanium mangling: N<len>name...E or <len>name; keep the last component.
    std::string last;
    size_t i = 0;
    while (i < name.size()) {
        if (name[i] >= '0' && name[i] <= '9') {
            size_t len = 0;
            while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
                len = len * 10 + static_cast<size_t>(name[i] - '0');
                ++i;
            }
            last = name.substr(i, len);
            i += len;
        } else {
            ++i;
        }
    }
    return last.empty() ? name : last;
}

/* A scene service found by search on first use and cached. The cache reads empty once the
   service is destroyed (for example after the scene is reloaded), so the next access searches
   the current scene again. */
template <class T>
class SceneSingleton : public platform::Component {
public:
    static T* Instance() {
        if (T* cached = _instance.Get()) {
            return cached;
        }
        platform::Scene* scene = platform::Scene::Current();
        T* found = scene != nullptr ? scene->FindObjectOfType<T>(true) : nullptr;
        if (found == nullptr) {
            platform::Log::Error("An instance of " + TypeName<T>() +
                                 " is needed in the scene, but there is none.");
            return nullptr;
        }
        _instance = found;
        return found;
    }
    /* The cached or found instance without logging when there is none. */
    static T* TryInstance() {
        if (T* cached = _instance.Get()) {
            return cached;
        }
        platform::Scene* scene = platform::Scene::Current();
        T* found = scene != nullptr ? scene->FindObjectOfType<T>(true) : nullptr;
        _instance = found;
        return found;
    }

private:
    static inline platform::Handle<T> _instance;
};

/* A plain object created on first use. */
template <class T>
class Singleton {
public:
    static T* Instance() {
        if (!_instance) {
            _instance = std::make_unique<T>();
            if (!_instance) {
                platform::Log::Warning("An instance of " + TypeName<T>() +
                                       " is needed in the scene, but there is none.");
            }
        }
        return _instance.get();
    }
    /* Drops the instance (tests, a fresh program run). */
    static void ResetInstance() { _instance.reset(); }

private:
    static inline std::unique_ptr<T> _instance;
};

}  // namespace carlot::foundation

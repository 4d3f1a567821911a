#pragma once

#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace carlot::foundation {

/* Readable name of a type for log lines ("GameplayManager"). */
inline std::string TypeNameOf(const std::type_info& type) {
    std::string name = type.name();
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

/* Readable type name for log lines ("GameplayManager"). */
template <class T>
std::string TypeName() {
    return TypeNameOf(typeid(T));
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

/* The resources data assets are read from: the current scene's `Resources` service, else the
   default data folder. */
const platform::Resources& DataAssetResources();

/* A data asset loaded on first use: a JSON file of the data folder (the JSON form of T, read with
   its from_json). The file is `T::kAssetName` when T declares one, else "assets/<T's name>.json".
   It holds one asset (an object) or several (an array of objects): several are an error in the
   design data, logged, and the first one is used. */
template <class T>
class AssetSingleton {
public:
    /* The cached asset, else the one loaded now; nullptr (with an error line) when there is none
       or it cannot be read, and then the next access tries again. */
    static T* Instance() {
        if (!_instance) {
            _instance = Load();
        }
        return _instance.get();
    }
    /* Drops the cached asset (tests, reloaded design data). */
    static void ResetInstance() { _instance.reset(); }

    /* The data-folder name of T's asset file. */
    static std::string AssetName() {
        if constexpr (requires { T::kAssetName; }) {
            return std::string(T::kAssetName);
        } else {
            return "assets/" + TypeName<T>() + ".json";
        }
    }

private:
    static std::unique_ptr<T> Load() {
        const std::string name = AssetName();
        const platform::Resources& resources = DataAssetResources();
        std::optional<platform::Json> json;
        if (resources.Exists(name)) {
            std::string error;
            json = resources.LoadJson(name, &error);
            if (!json) {
                platform::Log::Error("Failed to load the " + TypeName<T>() + " asset: " + error);
                return nullptr;
            }
        }
        std::vector<const platform::Json*> assets;
        if (json && json->is_array()) {
            for (const platform::Json& item : *json) {
                assets.push_back(&item);
            }
        } else if (json) {
            assets.push_back(&*json);
        }
        if (assets.empty()) {
            platform::Log::Error("No instance of " + TypeName<T>() + " found (" + name + ").");
            return nullptr;
        }
        if (assets.size() > 1) {
            platform::Log::Error("Several instances of " + TypeName<T>() + " found (" +
                                 std::to_string(assets.size()) + " in " + name +
                                 "); the first one is used.");
        }
        try {
            auto asset = std::make_unique<T>();
            assets.front()->get_to(*asset);
            return asset;
        } catch (const platform::Json::exception& e) {
            platform::Log::Error("Failed to load the " + TypeName<T>() + " asset: " + name + ": " +
                                 e.what());
            return nullptr;
        }
    }

    static inline std::unique_ptr<T> _instance;
};

}  // namespace carlot::foundation

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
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

/* The running scene (see `platform::Scene::Running`), else nullptr with the error line of a
   missing `typeName` service. */
platform::Scene* RunningSceneFor(const std::string& typeName);

/* The handle the scene keeps to its instance of T (made empty on first use): for a component
   that is the one of its kind in a game and says so itself, and for the searches below. */
template <class T>
platform::Handle<T>& KeptHandle(platform::Scene& scene) {
    struct Kept {
        platform::Handle<T> instance;
    };
    return scene.Services().Ensure<Kept>().instance;
}

/* The scene's first component of type T (inactive objects too), found by search on first use
   and kept by the scene; the kept handle reads empty once that component is destroyed, and the
   next call searches again. nullptr when the scene has none. */
template <class T>
T* FindKept(platform::Scene& scene) {
    platform::Handle<T>& kept = KeptHandle<T>(scene);
    if (T* instance = kept.Get()) {
        return instance;
    }
    T* found = scene.FindObjectOfType<T>(true);
    kept = found;
    return found;
}

/* A scene service found by search on first use and kept by that scene. The kept handle reads
   empty once the service is destroyed (for example after the scene is reloaded), so the next
   access searches the scene again. Without a scene argument it is the running scene's. */
template <class T>
class SceneSingleton : public platform::Component {
public:
    static T* Instance() {
        platform::Scene* scene = RunningSceneFor(TypeName<T>());
        return scene != nullptr ? Instance(*scene) : nullptr;
    }
    static T* Instance(platform::Scene& scene) {
        T* found = Find(scene);
        if (found == nullptr) {
            platform::Log::Error("An instance of " + TypeName<T>() +
                                 " is needed in the scene, but there is none.");
        }
        return found;
    }
    /* The kept or found instance without logging when there is none. */
    static T* TryInstance() {
        platform::Scene* scene = platform::Scene::Running();
        return scene != nullptr ? Find(*scene) : nullptr;
    }
    static T* TryInstance(platform::Scene& scene) { return Find(scene); }

private:
    static T* Find(platform::Scene& scene) { return FindKept<T>(scene); }
};

/* A plain object created on first use, one per scene (the running one without an argument);
   made with its scene when it takes one (`T(platform::Scene&)`), so it reaches that game's
   services whoever calls it. */
template <class T>
class Singleton {
public:
    static T* Instance() {
        platform::Scene* scene = RunningSceneFor(TypeName<T>());
        return scene != nullptr ? Instance(*scene) : nullptr;
    }
    static T* Instance(platform::Scene& scene) {
        Kept& kept = scene.Services().Ensure<Kept>();
        if (!kept.instance) {
            if constexpr (std::is_constructible_v<T, platform::Scene&>) {
                kept.instance = std::make_unique<T>(scene);
            } else {
                kept.instance = std::make_unique<T>();
            }
        }
        return kept.instance.get();
    }
    /* Drops the running scene's instance (tests). */
    static void ResetInstance() {
        if (platform::Scene* scene = platform::Scene::Running()) {
            scene->Services().Ensure<Kept>().instance.reset();
        }
    }

private:
    struct Kept {
        std::unique_ptr<T> instance;
    };
};

/* The resources data assets are read from: the scene's `Resources` service, else the default
   data folder. */
const platform::Resources& DataAssetResources(const platform::Scene& scene);
/* The same for the running scene; the default data folder when none is running. */
const platform::Resources& DataAssetResources();

/* A data asset loaded on first use and kept by the scene (the running one without an
   argument): a JSON
   file of the data folder (the JSON form of T, read with its from_json). The file is
   `T::kAssetName` when T declares one, else "assets/<T's name>.json". It holds one asset (an
   object) or several (an array of objects): several are an error in the design data, logged,
   and the first one is used. */
template <class T>
class AssetSingleton {
public:
    /* The kept asset, else the one loaded now; nullptr (with an error line) when there is none
       or it cannot be read, and then the next access tries again. */
    static T* Instance() {
        platform::Scene* scene = RunningSceneFor(TypeName<T>());
        return scene != nullptr ? Instance(*scene) : nullptr;
    }
    static T* Instance(platform::Scene& scene) {
        Kept& kept = scene.Services().Ensure<Kept>();
        if (!kept.asset) {
            kept.asset = Load(scene);
        }
        return kept.asset.get();
    }
    /* Drops the running scene's asset (tests, reloaded design data). */
    static void ResetInstance() {
        if (platform::Scene* scene = platform::Scene::Running()) {
            scene->Services().Ensure<Kept>().asset.reset();
        }
    }

    /* The data-folder name of T's asset file. */
    static std::string AssetName() {
        if constexpr (requires { T::kAssetName; }) {
            return std::string(T::kAssetName);
        } else {
            return "assets/" + TypeName<T>() + ".json";
        }
    }

private:
    struct Kept {
        std::unique_ptr<T> asset;
    };
    static std::unique_ptr<T> Load(const platform::Scene& scene) {
        const std::string name = AssetName();
        const platform::Resources& resources = DataAssetResources(scene);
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
};

}  // namespace carlot::foundation

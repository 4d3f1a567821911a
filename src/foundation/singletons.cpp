/*
 * Finds the running scene for callers that have none at hand and picks where data assets are read
 * from: a scene's own `Resources` service wins over the shipped folder.
 */
#include "foundation/singletons.h"

namespace carlot::foundation {
namespace {

/* The shipped data folder; read only, so the same for every game. */
const platform::Resources& DefaultResources() {
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid.
    static const platform::Resources shipped;
    return shipped;
}

}  // namespace

platform::Scene* RunningSceneFor(const std::string& typeName) {
    platform::Scene* scene = platform::Scene::Running();
    if (scene == nullptr) {
        platform::Log::Error("An instance of " + typeName + " is needed, but no scene is running.");
    }
    return scene;
}

const platform::Resources& DataAssetResources(const platform::Scene& scene) {
    if (const platform::Resources* resources = scene.GetService<platform::Resources>()) {
        return *resources;
    }
    return DefaultResources();
}

const platform::Resources& DataAssetResources() {
    const platform::Scene* scene = platform::Scene::Running();
    return scene != nullptr ? DataAssetResources(*scene) : DefaultResources();
}

}  // namespace carlot::foundation

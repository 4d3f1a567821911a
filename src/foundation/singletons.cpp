#include "foundation/singletons.h"

namespace carlot::foundation {

const platform::Resources& DataAssetResources() {
    if (platform::Scene* scene = platform::Scene::Current()) {
        if (const platform::Resources* resources = scene->GetService<platform::Resources>()) {
            return *resources;
        }
    }
    static const platform::Resources defaultResources;
    return defaultResources;
}

}  // namespace carlot::foundation

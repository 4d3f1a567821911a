/*
 * Builds a screen from a layout resource: the game's components go into a fresh table, the layout
 * loader gets that table and the scene's data resources, and its error text is logged when it
 * returns no root.
 */
#include "ui/screen_loader.h"

#include "foundation/singletons.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/ui/layout_loader.h"
#include "ui/interface_components.h"

namespace carlot::ui {

platform::GameObject* LoadLayout(platform::Scene& scene, const std::string& layout,
                                 platform::GameObject* parent) {
    const platform::Resources* resources = &foundation::DataAssetResources(scene);
    platform::ui::LayoutComponents components;
    RegisterInterfaceComponents(components);
    std::string error;
    platform::GameObject* root =
        platform::ui::LayoutLoader(*resources, components).Load(scene, layout, parent, &error);
    if (root == nullptr) {
        platform::Log::Error(error);
    }
    return root;
}

}  // namespace carlot::ui

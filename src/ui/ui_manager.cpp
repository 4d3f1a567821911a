/*
 * Publishes itself as a scene service under three types, remembers the screen that last began to
 * show or hide, and decides whether a screen may show. That decision combines one system-wide
 * switch with a list of disabled names. The screen cache is filled by the typed lookups; here it
 * is only emptied by Initialize and walked when the system is switched off.
 */
#include "ui/ui_manager.h"

#include "foundation/scene_services.h"
#include "platform/log.h"
#include "platform/ui/ui_system.h"
#include "ui/canvas_controller.h"

namespace carlot::ui {

void UiManager::Awake() {
    platform::ServiceRegistry& services = GetScene().Services();
    services.Set<gameplay::IScreenRegistry>(this);
    services.Set<UiManager>(this);
    services.Set<economy::IPointerOverInterface>(this);
}

void UiManager::OnDestroy() {
    platform::ServiceRegistry& services = GetScene().Services();
    // Each slot is cleared only while it still holds this object, so a registry that has since
    // taken the slot stays registered.
    if (services.Get<gameplay::IScreenRegistry>() == this) {
        services.Set<gameplay::IScreenRegistry>(nullptr);
    }
    if (services.Get<UiManager>() == this) {
        services.Set<UiManager>(nullptr);
    }
    if (services.Get<economy::IPointerOverInterface>() == this) {
        services.Set<economy::IPointerOverInterface>(nullptr);
    }
}

UiManager* UiManager::Of(const platform::Scene& scene) {
    return scene.GetService<UiManager>();
}

bool UiManager::OnUiShow(platform::Component& screen) {
    // Recorded before the check, so a refused screen still becomes the current one.
    m_currentUi = &screen;
    return _isUiSystemEnabled && IsScreenEnabled(foundation::TypeNameOf(typeid(screen)));
}

void UiManager::OnUiHide(platform::Component& screen) {
    m_currentUi = &screen;
}

void UiManager::Dev_DisableUiSystem() {
    // Goes off before the first Hide, so a screen that asks to show from a hide callback is
    // refused.
    _isUiSystemEnabled = false;
    // In the scene's creation order, so the last one hidden (the current one) never depends
    // on the cache's inner order; the list is taken first because a callback may fill the cache.
    std::vector<platform::Handle<CanvasController>> cached;
    for (CanvasController* screen : GetScene().FindObjectsOfType<CanvasController>()) {
        // Compares the object, not the type key: a screen cached under both a base and a derived
        // type is taken once.
        for (const auto& [type, entry] : _uiCache) {
            if (entry.Get() == screen) {
                cached.emplace_back(screen);
                break;
            }
        }
    }
    for (const platform::Handle<CanvasController>& screen : cached) {
        // An earlier Hide may have destroyed this screen, hence the second look through the
        // handle.
        if (CanvasController* controller = screen.Get()) {
            controller->Hide();
        }
    }
}

bool UiManager::IsPointerOverUIObject() const {
    platform::ui::UiSystem* system = GetScene().GetService<platform::ui::UiSystem>();
    return system != nullptr && system->IsPointerOverUIObject();
}

void UiManager::Initialize() {
    _isUiSystemEnabled = true;
    // The switched-off list is the split of an empty text: one empty entry, every screen on.
    _disabledUiList = {std::string()};
    // Forgets lookups only; screens added through Register stay findable.
    _uiCache.clear();
}

void UiManager::Register(platform::Component* screen) {
    if (screen != nullptr) {
        _registered.emplace_back(screen);
    }
}

bool UiManager::IsScreenEnabled(std::string_view typeName) const {
    // "A.B.Shop" is compared as "Shop"; a name without a dot is compared whole.
    const size_t dot = typeName.rfind('.');
    const std::string_view last =
        dot == std::string_view::npos ? typeName : typeName.substr(dot + 1);
    for (const std::string& disabled : _disabledUiList) {
        if (disabled == last) {
            return false;
        }
    }
    return true;
}

void UiManager::ReportMissing(std::string_view typeName) {
    if (platform::Scene* scene = platform::Scene::Running()) {
        foundation::ReportMissingScreen(*scene, typeName);
    } else {
        platform::Log::Error(platform::FormatText("UI Not Exist {0}", {typeName}));
    }
}

}  // namespace carlot::ui

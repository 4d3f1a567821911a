#include "ui/ui_manager.h"

#include "foundation/scene_services.h"
#include "platform/log.h"

namespace carlot::ui {

void UiManager::Awake() {
    GetScene().Services().Set<gameplay::IScreenRegistry>(this);
}

void UiManager::OnDestroy() {
    if (GetScene().GetService<gameplay::IScreenRegistry>() == this) {
        GetScene().Services().Set<gameplay::IScreenRegistry>(nullptr);
    }
}

void UiManager::Initialize() {
    _isUiSystemEnabled = true;
    // The switched-off list is the split of an empty text: one empty entry, every screen on.
    _disabledUiList = {std::string()};
    _uiCache.clear();
}

void UiManager::Register(platform::Component* screen) {
    if (screen != nullptr) {
        _registered.emplace_back(screen);
    }
}

bool UiManager::IsScreenEnabled(std::string_view typeName) const {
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
    static std::set<std::string, std::less<>> reportedWithoutRegistry;
    if (UiManager* manager = TryInstance()) {
        foundation::ReportMissingScreen(manager->GetScene(), typeName);
    } else if (reportedWithoutRegistry.insert(std::string(typeName)).second) {
        platform::Log::Error(platform::FormatText("UI Not Exist {0}", {typeName}));
    }
}

}  // namespace carlot::ui

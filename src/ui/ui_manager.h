#pragma once

#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "economy/economy_ui.h"
#include "foundation/scene_services.h"
#include "foundation/singletons.h"
#include "gameplay/screens.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace carlot::ui {

/* The screen registry: finds each screen by its type. Screens are always-present scene objects
   below `m_canvasParent`; a screen that lives elsewhere can be registered. A screen type that
   is not found is reported once per type and scene ("UI Not Exist <type>") and the caller gets
   nullptr, so the game runs on without it (headless runs have no screens). It serves the entry
   point as the scene's `gameplay::IScreenRegistry` and the lot as its
   `economy::IPointerOverInterface`. */
class UiManager : public foundation::SceneSingleton<UiManager>,
                  public gameplay::IScreenRegistry,
                  public economy::IPointerOverInterface {
public:
    /* The object under which all screens live. */
    platform::Handle<platform::GameObject> m_canvasParent;
    /* The screen shown or hidden last. */
    platform::Handle<platform::Component> m_currentUi;

    /* Switches the system on, reads the list of switched-off screens (none) and empties the
       cache. Called by the game manager at creation. */
    void Initialize() override;

    /* The screen of type T: cached, else the first found below `m_canvasParent` (or
       registered), which is then cached; nullptr (reported once) when there is none. */
    template <class T>
    static T* Get();

    /* The screen of type T in `scene`'s registry (nullptr, reported once, when there is
       none). */
    template <class T>
    static T* Get(platform::Scene& scene);

    /* The registry of a scene (registered as its service at creation), or nullptr. */
    static UiManager* Of(const platform::Scene& scene);

    /* A screen starts to show: it becomes the current one; the answer is whether it may
       show (the system is on and the screen is not switched off). */
    bool OnUiShow(platform::Component& screen);
    /* A screen starts to hide: it becomes the current one. */
    void OnUiHide(platform::Component& screen);
    /* The debug console's switch: the system goes off and every cached screen hides. */
    void Dev_DisableUiSystem();

    /* True when an element that catches touches is under the pointer (the scene's interface
       system; false without one). */
    bool IsPointerOverUIObject() const override;

    /* Makes a screen that is not below the canvas parent findable. */
    void Register(platform::Component* screen);

    bool IsUiSystemEnabled() const { return _isUiSystemEnabled; }
    /* A screen is enabled unless the last part of its type name is on the switched-off
       list. */
    bool IsScreenEnabled(std::string_view typeName) const;

    /* Logs "UI Not Exist <typeName>" as an error, once per type and scene (or once per
       program run while no scene has a registry). */
    static void ReportMissing(std::string_view typeName);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    template <class T>
    T* Find();

    bool _isUiSystemEnabled = true;
    std::vector<std::string> _disabledUiList;
    std::unordered_map<std::type_index, platform::Handle<platform::Component>> _uiCache;
    std::vector<platform::Handle<platform::Component>> _registered;
};

template <class T>
T* UiManager::Find() {
    auto cached = _uiCache.find(std::type_index(typeid(T)));
    if (cached != _uiCache.end()) {
        if (auto* screen = dynamic_cast<T*>(cached->second.Get())) {
            return screen;
        }
        _uiCache.erase(cached);
    }
    T* found = nullptr;
    if (platform::GameObject* parent = m_canvasParent.Get()) {
        found = parent->GetComponentInChildren<T>(true);
    }
    for (size_t i = 0; found == nullptr && i < _registered.size(); ++i) {
        found = dynamic_cast<T*>(_registered[i].Get());
    }
    if (found != nullptr) {
        _uiCache[std::type_index(typeid(T))] = found;
    }
    return found;
}

template <class T>
T* UiManager::Get(platform::Scene& scene) {
    UiManager* manager = Of(scene);
    T* screen = manager != nullptr ? manager->Find<T>() : nullptr;
    if (screen == nullptr) {
        foundation::ReportMissingScreen(scene, foundation::TypeName<T>());
    }
    return screen;
}

template <class T>
T* UiManager::Get() {
    UiManager* manager = TryInstance();
    T* screen = manager != nullptr ? manager->Find<T>() : nullptr;
    if (screen == nullptr) {
        ReportMissing(foundation::TypeName<T>());
    }
    return screen;
}

}  // namespace carlot::ui

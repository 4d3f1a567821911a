#pragma once

#include "foundation/scene_services.h"

namespace carlot::ui {

/* The settings panel (`SettingsUIController`) as the home screen opens it. A scene service of
   this type, registered by the panel; without one the settings button does nothing and the
   missing panel is reported once ("UI Not Exist SettingsUIController"). */
class ISettingsScreen {
public:
    virtual ~ISettingsScreen() = default;
    virtual void Show() = 0;
};

class NullSettingsScreen final : public ISettingsScreen {
public:
    void Show() override {}
};

/* The scene's settings panel, else a silent one (reported once as missing). */
inline ISettingsScreen& SettingsScreenOf(platform::Scene& scene) {
    return foundation::ScreenOr<ISettingsScreen, NullSettingsScreen>(scene, "SettingsUIController");
}

}  // namespace carlot::ui

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ui/canvas_controller.h"

namespace carlot::clientsystem {
class ILockable;
class IUpgradable;
}  // namespace carlot::clientsystem

namespace carlot::ui {

class UpgradePopup;
class UnlockPopup;

/* The station popups: the upgrade popup of an open station and the unlock popup of a locked
   one, at most one of them open, floating over their station on screen and following it while
   the camera moves, held inside the screen's sides and top. Opening one closes both first,
   and every close passes through the interstitial pacing. Closed by a tap on the bare ground,
   by the end of a level, by the tutorial and by the charging screen. */
class StationPopupUiController : public CanvasController {
public:
    platform::Handle<UpgradePopup> m_upgradePopUp;
    platform::Handle<UnlockPopup> m_unlockPopup;
    /* Added to the projected anchor (lifts the popup above its station), in reference units
       of the 1080-wide layout: on the screen it is scaled with the interface. */
    glm::vec3 m_offset{0.0f, 600.0f, 0.0f};

    /* Opens the upgrade popup of a station anchored at a world position. */
    void ShowUpgradePopup(clientsystem::IUpgradable* upgradable, const glm::vec3& worldPosition);
    /* Opens the unlock popup of a station anchored at a world position. */
    void ShowUnlockPopup(clientsystem::ILockable* lockable, const glm::vec3& worldPosition);
    /* Closes both popups, then asks the interstitial pacing whether an advert is due. */
    void HidePopups();

    /* The anchor projected by the main camera plus `m_offset`, x and y held inside the bounds
       (z not held). */
    glm::vec3 GetScreenSafePosition(const glm::vec3& worldPosition) const;
    /* (least, greatest) screen x and y a popup may take. */
    glm::vec2 XBound() const { return _xBound; }
    glm::vec2 YBound() const { return _yBound; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    /* Opens `popup` for `station` anchored at a world position kept in `anchor`. */
    template <class Popup, class Station>
    void ShowPopup(Popup* popup, Station* station, glm::vec3& anchor,
                   const glm::vec3& worldPosition);
    /* The bounds for the current screen (again whenever its size changes). */
    void UpdateBounds();

    glm::vec2 _upgradePopUpSize{0.0f};
    glm::vec2 _xBound{0.0f};
    glm::vec2 _yBound{0.0f};
    glm::ivec2 _boundsScreen{0};
    float _interfaceScale = 1.0f;  // screen width / 1080
    glm::vec3 _upgradePopupPosition{0.0f};
    glm::vec3 _unlockPopupPosition{0.0f};
};

}  // namespace carlot::ui

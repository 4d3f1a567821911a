#pragma once

#include <functional>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace carlot::clientsystem {
class HandlerFactory;
}
namespace carlot::gameplay {
class Run;
}

namespace carlot::ui {

class StationPopupUiController;

/* A station's tap area in the lot: a press that began on it (its object's collider), released
   while no interface element is under the pointer, runs `OnClick`. `RequestType` names the
   station kind of the run (found among the object's ancestors) it stands for. */
class EntryPoint : public platform::Component, public platform::IWorldPointerHandler {
public:
    carlot::RequestType RequestType = carlot::RequestType::None;

    virtual void OnClick() = 0;

    void OnPointerDown() override;
    void OnPointerUp() override;

    gameplay::Run* GetRun() const { return _run.Get(); }

protected:
    void Awake() override;
    /* Hands the run's station of this kind and the station popups to `show`, then plays the
       button sound; nothing when either is missing. */
    void OpenPopup(
        const std::function<void(StationPopupUiController&, clientsystem::HandlerFactory&)>& show);

private:
    platform::Handle<gameplay::Run> _run;
    bool _pressed = false;
};

/* The tap area of an open station: opens its upgrade popup anchored at `m_target`. */
class UpgradableUIEntryPoint final : public EntryPoint {
public:
    platform::Handle<platform::GameObject> m_target;
    void OnClick() override;
};

/* The tap area of a locked station: opens its unlock popup anchored at its own position plus
   `_offset`. */
class UnlockUIEntryPoint final : public EntryPoint {
public:
    glm::vec3 _offset{0.0f, 0.0f, 1.0f};
    void OnClick() override;
};

/* Closes the station popups when the bare ground is tapped: a press this frame that is not on
   an interface element and whose ray from the camera hits the "Ground" layer. */
class CloseUpgradePopupButton final : public platform::Component {
public:
    static constexpr const char* kGroundLayer = "Ground";

protected:
    void Update() override;
};

/* Sends presses in the lot to what was pressed: each frame a press that goes down casts a ray
   from the main camera through the pointer, and the nearest pickup's (else the nearest
   collider's) object (or the nearest
   ancestor) with an `IWorldPointerHandler` hears it; the release goes to the same one, wherever
   the pointer is then. Presses over the interface are passed on too: the handlers decide. */
class LotTapInput final : public platform::Component {
public:
    /* Layers of the small things in the lot, which a press finds before anything else under
       the pointer. */
    static constexpr const char* kPickupLayers[] = {"Tip", "GiftBox", "Investor"};

protected:
    void Update() override;

private:
    platform::Handle<platform::GameObject> _pressed;
};

/* Gives the stations of a run their tap areas: on every lot area, the unlock entry point on
   its lock sign and the upgrade entry point (anchored at the lot's icon) on its name board,
   each with a collider over the area, so each is tappable exactly while its look is shown.
   Height of the tap boxes, metres. */
inline constexpr float kStationTapHeight = 3.0f;
void InstallStationEntryPoints(gameplay::Run& run);

}  // namespace carlot::ui

/*
 * Turns presses in the lot into station popups. LotTapInput casts a ray at the press, remembers
 * the object that heard it and later sends it the release; an EntryPoint pairs the two and opens
 * the popup for its RequestType. InstallStationEntryPoints puts the entry points and their
 * colliders on a run's lot areas, so it must run before a station can be tapped. A separate
 * component closes the popups when a press reaches the ground.
 */
#include "ui/entry_points.h"

#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "clientsystem/sprite_edge_calculator.h"
#include "gameplay/run.h"
#include "platform/ui/ui_system.h"
#include "ui/interface_sound.h"
#include "ui/lot_view.h"
#include "ui/station_popup_ui_controller.h"
#include "ui/ui_manager.h"

namespace carlot::ui {

namespace {

/* A unit ray length that reaches across any lot. */
constexpr float kUnlimited = 1.0e30f;

platform::ui::UiSystem* InterfaceOf(const platform::Scene& scene) {
    return scene.GetService<platform::ui::UiSystem>();
}

}  // namespace

// ---- EntryPoint ----

void EntryPoint::Awake() {
    // Looked up once, so the object must already sit below its run when it awakes.
    _run = GetGameObject().GetComponentInParent<gameplay::Run>();
}

void EntryPoint::OnPointerDown() {
    _pressed = true;
}

void EntryPoint::OnPointerUp() {
    if (!_pressed) {
        return;
    }
    // Cleared before the interface check, so a release over the interface also ends the press
    // instead of leaving it waiting for a later release.
    _pressed = false;
    UiManager* registry = UiManager::Of(GetScene());
    if (registry != nullptr && registry->IsPointerOverUIObject()) {
        return;
    }
    OnClick();
}

void EntryPoint::OpenPopup(
    const std::function<void(StationPopupUiController&, clientsystem::HandlerFactory&)>& show) {
    gameplay::Run* run = GetRun();
    // Without a run the station stays null too, so one check below covers both, and nothing is
    // shown or played.
    clientsystem::HandlerFactory* station =
        run != nullptr ? run->GetHandlerFactory(RequestType) : nullptr;
    auto* popups = UiManager::Get<StationPopupUiController>(GetScene());
    if (station == nullptr || popups == nullptr) {
        return;
    }
    show(*popups, *station);
    PlayInterfaceSound(GetScene(), services::AudioType::Button);
}

void UpgradableUIEntryPoint::OnClick() {
    const platform::GameObject* target = m_target.Get();
    // Without a live target the popup is anchored at this entry point's own position.
    const glm::vec3 anchor = (target != nullptr ? *target : GetGameObject()).GetPosition();
    OpenPopup([anchor](StationPopupUiController& popups, clientsystem::HandlerFactory& station) {
        popups.ShowUpgradePopup(&station, anchor);
    });
}

void UnlockUIEntryPoint::OnClick() {
    const glm::vec3 anchor = GetGameObject().GetPosition() + _offset;
    OpenPopup([anchor](StationPopupUiController& popups, clientsystem::HandlerFactory& station) {
        popups.ShowUnlockPopup(&station, anchor);
    });
}

// ---- CloseUpgradePopupButton ----

void CloseUpgradePopupButton::Update() {
    platform::Scene& scene = GetScene();
    platform::ui::UiSystem* system = InterfaceOf(scene);
    if (system == nullptr) {
        return;
    }
    const platform::ui::PointerInput& pointer = system->Pointer();
    if (!pointer.PointerDown() || system->IsPointerOverUIObject()) {
        return;
    }
    glm::vec3 origin;
    glm::vec3 direction;
    if (!ScreenPointToRay(scene, pointer.Position(), origin, direction)) {
        return;
    }
    // The ray asks for the ground layer alone, so a station's tap box does not stop it: pressing
    // another station also closes the open popup, and that station opens its own at the release.
    if (!platform::Physics::Raycast(scene, origin, direction, kUnlimited, kGroundLayer)) {
        return;
    }
    if (auto* popups = UiManager::Get<StationPopupUiController>(scene)) {
        popups->HidePopups();
    }
}

// ---- LotTapInput ----

void LotTapInput::Update() {
    platform::Scene& scene = GetScene();
    platform::ui::UiSystem* system = InterfaceOf(scene);
    if (system == nullptr) {
        return;
    }
    const platform::ui::PointerInput& pointer = system->Pointer();
    if (pointer.PointerDown()) {
        // The old target is dropped first, so a press that hits nothing leaves no earlier object
        // to receive the release.
        _pressed.Reset();
        glm::vec3 origin;
        glm::vec3 direction;
        if (ScreenPointToRay(scene, pointer.Position(), origin, direction)) {
            // The small things in the lot (tip coins, gift boxes, the investor) come before
            // the station tap areas they lie in: a gift box in an opened station's area
            // must still open.
            platform::RaycastHit hit;
            // One ray per layer, and the nearest hit wins whatever the layer order: a tip at
            // distance 12 and a gift box at 9 give the gift box. At equal distances the earlier
            // layer keeps the hit.
            for (const char* layer : kPickupLayers) {
                platform::RaycastHit pickup =
                    platform::Physics::Raycast(scene, origin, direction, kUnlimited, layer);
                if (pickup && (!hit || pickup.distance < hit.distance)) {
                    hit = pickup;
                }
            }
            if (!hit) {
                hit = platform::Physics::Raycast(scene, origin, direction, kUnlimited);
            }
            if (hit) {
                _pressed = platform::ui::FindEventHandler<platform::IWorldPointerHandler>(
                    &hit.collider->GetGameObject());
                platform::ui::ExecuteEvent<platform::IWorldPointerHandler>(
                    _pressed.Get(), [](platform::IWorldPointerHandler& h) { h.OnPointerDown(); });
            }
        }
    }
    // Not an else branch: when press and release fall in the same frame, both are delivered, the
    // press first.
    if (pointer.PointerUp()) {
        platform::GameObject* pressed = _pressed.Get();
        // Cleared before the release is sent, so one press leads to one release at most, whatever
        // the handler does.
        _pressed.Reset();
        platform::ui::ExecuteEvent<platform::IWorldPointerHandler>(
            pressed, [](platform::IWorldPointerHandler& h) { h.OnPointerUp(); });
    }
}

// ---- tap areas of a run's stations ----

namespace {

template <class T>
T* EnsureComponent(platform::GameObject& object) {
    if (T* existing = object.GetComponent<T>()) {
        return existing;
    }
    return object.AddComponent<T>();
}

/* A tap box over the lot area's floor, in the local space of `on` (a child of the lot). */
void AddTapBox(platform::GameObject& on, const platform::GameObject& lot, glm::vec2 floor) {
    auto* box = EnsureComponent<platform::BoxCollider>(on);
    box->layer = "Station";
    // Raised by half the height so that the box stands on the lot: with a height of 3 the centre
    // is 1.5 up and the box spans 0 to 3. The centre is converted to the local space of `on`, the
    // size is not, so `on` is taken to have the lot's scale and rotation.
    const glm::vec3 lotCentre = lot.GetPosition() + glm::vec3(0.0f, 0.5f * kStationTapHeight, 0.0f);
    box->center = on.InverseTransformPoint(lotCentre);
    box->size = glm::vec3(floor.x, kStationTapHeight, floor.y);
}

}  // namespace

// Can be repeated for the same run: components already present are reused, and their request type,
// anchor and box are set again.
void InstallStationEntryPoints(gameplay::Run& run) {
    for (clientsystem::handlerParent* area :
         run.GetGameObject().GetComponentsInChildren<clientsystem::handlerParent>(true)) {
        platform::GameObject& lot = area->GetGameObject();
        // Used when the area has no edge calculator: 8 along x and 7 along z.
        glm::vec2 floor{8.0f, 7.0f};
        if (const clientsystem::SpriteEdgeCalculator* edges = area->m_edgeCalculator.Get()) {
            floor = edges->spriteSize;
        }
        if (platform::GameObject* sign = area->m_lockedState.Get()) {
            auto* unlock = EnsureComponent<UnlockUIEntryPoint>(*sign);
            unlock->RequestType = area->m_requestType;
            AddTapBox(*sign, lot, floor);
        }
        if (platform::GameObject* header = area->m_lotHeader.Get()) {
            auto* upgrade = EnsureComponent<UpgradableUIEntryPoint>(*header);
            upgrade->RequestType = area->m_requestType;
            // Without an icon the popup is anchored at the lot itself.
            upgrade->m_target = area->m_lotIcon.Get() != nullptr ? area->m_lotIcon.Get() : &lot;
            AddTapBox(*header, lot, floor);
        }
    }
}

}  // namespace carlot::ui

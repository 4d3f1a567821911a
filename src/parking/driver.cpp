/*
 * Moves the driver's object between its original parent and the vehicle. Awake must run before the
 * first GetInTheCar, since it records the parent that GetOffTheCar restores.
 */
#include "parking/driver.h"

#include "parking/vehicle.h"

namespace carlot::parking {

void Driver::Awake() {
    _defaultParent = GetGameObject().GetParent();
}

void Driver::Init(Vehicle* vehicle) {
    _vehicle = vehicle;
}

void Driver::GetInTheCar() {
    Vehicle* vehicle = _vehicle.Get();
    if (vehicle == nullptr) {
        return;
    }
    // A motorcycle's rider stays visible; for other kinds the figure is hidden until GetOffTheCar
    // shows it again.
    if (vehicle->GetClientType() != ClientType::Motorcycle) {
        if (platform::GameObject* human = m_human.Get()) {
            human->SetActive(false);
        }
    }
    platform::GameObject& object = GetGameObject();
    object.SetRotation(vehicle->GetGameObject().GetRotation());
    object.SetParent(&vehicle->GetGameObject(), true);
    _isInTheCar = true;
}

void Driver::GetOffTheCar() {
    if (platform::GameObject* human = m_human.Get()) {
        human->SetActive(true);
    }
    GetGameObject().SetParent(_defaultParent.Get(), true);
    _isInTheCar = false;
}

}  // namespace carlot::parking

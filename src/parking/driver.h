#pragma once

#include "platform/scene.h"

namespace carlot::parking {

class Vehicle;

/* Seats the client figure in its vehicle: hidden and carried along (a motorcycle's rider stays
   visible). */
class Driver : public platform::Component {
public:
    /* The visible human figure. */
    platform::Handle<platform::GameObject> m_human;

    void Init(Vehicle* vehicle);
    bool IsInTheCar() const { return _isInTheCar; }
    /* Hides the figure (not on a motorcycle), takes the vehicle's rotation and rides under it. */
    void GetInTheCar();
    /* Shows the figure and goes back under its first parent. */
    void GetOffTheCar();

protected:
    void Awake() override;

private:
    platform::Handle<platform::GameObject> _defaultParent;
    platform::Handle<Vehicle> _vehicle;
    bool _isInTheCar = false;
};

}  // namespace carlot::parking

#pragma once

namespace carlot::platform {
class GameObject;
}

namespace carlot::vehicle_looks {

class VehicleConfig;
class VehiclePartLocator;

/* A vehicle as its service effects see it: where its parts are, its look (the colours its kind
   comes in) and its model, and the faults its model shows while they last (a broken engine or
   a flat tyre in its animation, its exhaust's smoke). `parking::Vehicle` implements it; an
   effect under any other road user plays without these. */
class IServicedVehicle {
public:
    virtual ~IServicedVehicle() = default;
    virtual VehiclePartLocator* PartLocator() const = 0;
    virtual const vehicle_looks::VehicleConfig* VehicleConfig() const = 0;
    virtual platform::GameObject* VehicleModel() const = 0;
    virtual void ShowEngineBroken(bool broken) = 0;
    virtual void ShowTireBroken(bool broken) = 0;
    virtual void ShowExhaustSmoke(bool on) = 0;
};

}  // namespace carlot::vehicle_looks

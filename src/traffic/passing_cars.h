#pragma once

#include <cstddef>
#include <vector>

#include "foundation/game_types.h"

namespace carlot::platform {
class GameObject;
}

namespace carlot::traffic {

class RoadUser;

/* Where the passing traffic gets its cars: instances of the lot's vehicle template, dressed in
   one of the vehicle looks. A scene service of this type, served by the lot's templates
   (`parking::PassingCarMaker`); a scene without one sends no passing car. */
class IPassingCars {
public:
    virtual ~IPassingCars() = default;
    /* A new car under `parent`, switched off; nullptr (with an error logged) when there is no
       vehicle template or it makes no road user. */
    virtual RoadUser* MakeCar(platform::GameObject& parent) = 0;
    /* The vehicle kind of each look, in the looks' order; nullptr (with an error logged) when
       the lot has no templates at all. */
    virtual const std::vector<ClientType>* LookKinds() = 0;
    /* Gives `car` the look at `index` of that list; false (the car is not to be sent) when
       there is no such look. */
    virtual bool Dress(RoadUser& car, size_t index) = 0;
};

}  // namespace carlot::traffic

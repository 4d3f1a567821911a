#pragma once

#include <vector>

#include "traffic/passing_cars.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::parking {

/* The passing traffic's cars from the lot's templates (`TemplateBaseSo`): instances of the
   vehicle template, dressed in one of its vehicle configurations. The lot templates register it
   as the scene's `traffic::IPassingCars`. */
class PassingCarMaker final : public traffic::IPassingCars {
public:
    explicit PassingCarMaker(platform::Scene& scene) : _scene(&scene) {}

    traffic::RoadUser* MakeCar(platform::GameObject& parent) override;
    const std::vector<ClientType>* LookKinds() override;
    bool Dress(traffic::RoadUser& car, size_t index) override;

private:
    platform::Scene* _scene;
    std::vector<ClientType> _kinds;
};

}  // namespace carlot::parking

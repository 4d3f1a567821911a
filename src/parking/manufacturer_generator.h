#pragma once

#include "clientsystem/generator.h"
#include "platform/scene.h"

namespace carlot::parking {

class Manufacturer;

/* Makes station workers from a random manufacturer template. */
class ManufacturerGenerator : public platform::Component,
                              public clientsystem::IManufacturerGenerator {
public:
    platform::Notification<clientsystem::IGenerator<clientsystem::IManufacturer>*,
                           clientsystem::IManufacturer*>&
    OnGenerated() override {
        return _onGenerated;
    }
    /* Does nothing: a worker needs its service kind. */
    void Generate() override {}
    /* A worker of that kind at the world origin. */
    void Generate(RequestType requestType) override;
    /* A worker of that kind at `pos`. */
    void Generate(RequestType requestType, const glm::vec3& pos) override;

private:
    platform::Notification<clientsystem::IGenerator<clientsystem::IManufacturer>*,
                           clientsystem::IManufacturer*>
        _onGenerated;
};

}  // namespace carlot::parking

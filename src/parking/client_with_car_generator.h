#pragma once

#include "clientsystem/generator.h"
#include "platform/scene.h"

namespace carlot::parking {

class VehicleClient;

/* Makes a client vehicle with its driver at the spawn point and announces the client. */
class ClientWithCarGenerator : public platform::Component, public clientsystem::IClientGenerator {
public:
    /* Where vehicles appear (position and rotation). */
    platform::Handle<platform::GameObject> clientSpawnPoint;
    /* The queue place where a client makes its request. */
    platform::Handle<platform::GameObject> clientQueuePoint;
    /* Where clients drive to leave. */
    platform::Handle<platform::GameObject> clientExitPoint;

    platform::Notification<clientsystem::IGenerator<clientsystem::IClient>*,
                           clientsystem::IClient*>&
    OnGenerated() override {
        return _onGenerated;
    }
    /* Does nothing: a client needs its kind and wish. */
    void Generate() override {}
    /* Makes a vehicle of that kind for that service, with its driver; a missing template or
       vehicle configuration is logged and nothing is made. */
    void Generate(ClientType clientType, RequestType requestType) override;
    glm::vec3 GetSpawnPos() const override;
    int Index() const { return _index; }

private:
    platform::Notification<clientsystem::IGenerator<clientsystem::IClient>*, clientsystem::IClient*>
        _onGenerated;
    RequestType _requestType = RequestType::None;
    ClientType _clientType = ClientType::Car;
    int _index = 0;
};

}  // namespace carlot::parking

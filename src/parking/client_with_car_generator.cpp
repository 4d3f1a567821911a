/*
 * Builds a client in two steps, first the vehicle and then the driver's client object, both at the
 * spawn point and as children of the generator. The templates and the vehicle configuration are
 * checked before anything is instantiated, and a later failure destroys what was made so far. The
 * client is announced only at the end, when it is fully initialised and named.
 */
#include "parking/client_with_car_generator.h"

#include <string>

#include "parking/template_base_so.h"
#include "parking/vehicle.h"
#include "parking/vehicle_client.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/log.h"

namespace carlot::parking {

// Without a spawn point the generator's own position serves; the exit and queue points fall back
// the same way.
glm::vec3 ClientWithCarGenerator::GetSpawnPos() const {
    const platform::GameObject* spawn = clientSpawnPoint.Get();
    return spawn != nullptr ? spawn->GetPosition() : GetGameObject().GetPosition();
}

void ClientWithCarGenerator::Generate(ClientType clientType, RequestType requestType) {
    _clientType = clientType;
    _requestType = requestType;
    platform::Scene& scene = GetScene();
    const TemplateBaseSo* templates = TemplateBaseSo::Of(scene);
    if (templates == nullptr) {
        return;
    }
    if (templates->clientTemplates.empty()) {
        platform::Log::Error("The template list has no client template; no client is made.");
        return;
    }
    auto config = templates->FindVehicleConfig(_clientType);
    if (config == nullptr) {
        return;
    }
    const platform::GameObject* spawn = clientSpawnPoint.Get();
    const glm::vec3 position = GetSpawnPos();
    // The fallback is the identity quaternion (w = 1), meaning no rotation.
    const glm::quat rotation = spawn != nullptr ? spawn->GetRotation() : glm::quat(1, 0, 0, 0);

    // 1. The vehicle.
    platform::GameObject* vehicleObject =
        scene.Instantiate(templates->VehicleTemplate, &GetGameObject(), position, rotation);
    Vehicle* vehicle = vehicleObject != nullptr ? vehicleObject->GetComponent<Vehicle>() : nullptr;
    if (vehicle == nullptr) {
        platform::Log::Error("The vehicle template '" + templates->VehicleTemplate +
                             "' makes no Vehicle; no client is made.");
        if (vehicleObject != nullptr) {
            scene.Destroy(vehicleObject);
        }
        return;
    }
    // The vehicle gets its configuration before the client is given it. The effects controller is
    // optional.
    vehicle->Init(config);
    if (VehicleVfxController* vfx = vehicle->VehicleVfxController()) {
        vfx->InitVfx(_requestType);
    }

    // 2. The client.
    platform::GameObject* clientObject =
        scene.Instantiate(templates->clientTemplates.front(), &GetGameObject(), position, rotation);
    VehicleClient* client =
        clientObject != nullptr ? clientObject->GetComponent<VehicleClient>() : nullptr;
    if (client == nullptr) {
        platform::Log::Error("The client template '" + templates->clientTemplates.front() +
                             "' makes no VehicleClient; no client is made.");
        // The vehicle already stands in the scene here, so it is removed too; otherwise it would
        // stay behind without a client.
        scene.Destroy(vehicleObject);
        if (clientObject != nullptr) {
            scene.Destroy(clientObject);
        }
        return;
    }
    const glm::vec3 exit =
        clientExitPoint ? clientExitPoint->GetPosition() : GetGameObject().GetPosition();
    const glm::vec3 queue =
        clientQueuePoint ? clientQueuePoint->GetPosition() : GetGameObject().GetPosition();
    client->Init(vehicle, _requestType, glm::vec3(0.0f), exit, queue);
    // The index is used before it is raised, so the first client is "0_client". Failed attempts
    // return earlier and use up no number.
    clientObject->SetName(platform::FormatText("{0}_client", {std::to_string(_index)}));

    // 3.
    ++_index;
    // Comes last, so listeners receive a client that already has its vehicle, request and points.
    InvokeOnGenerated(client);
}

}  // namespace carlot::parking

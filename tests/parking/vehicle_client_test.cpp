/*
 * Seats a client in a vehicle and checks where the client's figure, its human model and its
 * reported position end up. Each of the two vehicle kinds gets a new scene, vehicle and figure, so
 * no state passes from one round to the next. The vehicle must be given its kind before the client
 * is initialised, because seating decides by that kind whether the human stays visible. Getting
 * off then undoes both the parenting and the hiding.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "game/lot_templates.h"
#include "parking/driver.h"
#include "parking/vehicle.h"
#include "parking/vehicle_client.h"
#include "platform/headless_driver.h"
#include "platform/log.h"
#include "vehicle_looks/vehicle_config.h"

namespace carlot::parking {
namespace {

TEST(VehicleClientTest, DriverTakesItsSeatHiddenExceptOnAMotorcycle) {
    for (ClientType kind : {ClientType::Car, ClientType::Motorcycle}) {
        SCOPED_TRACE(std::string(EnumName(kind)));
        platform::HeadlessDriver driver;
        platform::Scene& scene = driver.GetScene();
        game::RegisterActorTemplates(scene);
        platform::GameObject* car = scene.CreateObject("car");
        car->SetPosition(glm::vec3(3.0f, 0.0f, 4.0f));
        // The quarter turn gives the rotation check something to find: an unturned figure would
        // have a dot product of about 0.71 with the car, not 1.
        car->SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
        auto* vehicle = car->AddComponent<Vehicle>();
        auto config = std::make_shared<vehicle_looks::VehicleConfig>();
        config->m_clientType = kind;
        {
            platform::LogCapture quiet;  // no model template in this scene
            vehicle->Init(config);
        }
        platform::GameObject* figure =
            scene.Instantiate(game::kClientTemplate, nullptr, car->GetPosition());
        auto* client = figure->GetComponent<VehicleClient>();
        client->Init(vehicle, RequestType::Gas, glm::vec3(0.0f), glm::vec3(0, 0, 50),
                     glm::vec3(0, 0, 1));
        Driver* seat = figure->GetComponent<Driver>();
        EXPECT_TRUE(seat->IsInTheCar());
        EXPECT_EQ(figure->GetParent(), car);
        EXPECT_NEAR(glm::dot(figure->GetRotation(), car->GetRotation()), 1.0f, 1e-5f);
        EXPECT_EQ(seat->m_human->IsActiveSelf(), kind == ClientType::Motorcycle);
        EXPECT_EQ(client->VehicleInstance(), vehicle);
        EXPECT_EQ(client->GetRequestType(), RequestType::Gas);
        // Seated, the client is where the vehicle's door is.
        EXPECT_EQ(client->GetWorldData().pos, vehicle->GetWorldData().pos);
        seat->GetOffTheCar();
        EXPECT_TRUE(seat->m_human->IsActiveSelf());
        EXPECT_EQ(figure->GetParent(), nullptr);
        // On foot the same call answers with the figure's own position instead of the door's.
        EXPECT_EQ(client->GetWorldData().pos, figure->GetPosition());
    }
}

}  // namespace
}  // namespace carlot::parking

/*
 * Steps walkers and request receivers through simulated time in a headless scene and checks which
 * route they take, when their callbacks fire and which way they end up facing. WalkScene supplies
 * the services and the clock. A test places an agent, gives it an order and then runs frames until
 * a flag set by the arrival callback changes. CurrentCorner tells the two ways of travel apart: a
 * positive index while following a path, -1 while gliding straight to the target. The callbacks
 * capture test locals by reference, so the frames must run while those locals are alive.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "clientsystem/request.h"
#include "foundation/delayed_action_runner.h"
#include "foundation/event_system_manager.h"
#include "game/lot_templates.h"
#include "parking/request_receiver.h"
#include "parking/simple_agent.h"
#include "platform/headless_driver.h"
#include "platform/navigation.h"
#include "support/fixture_lot.h"

namespace carlot::test {
namespace {

using parking::AgentSettings;
using parking::SimpleAgent;

/* A scene with delayed actions, a worker speed and (optionally) a 20 x 20 walkable square with
   a wall across its middle (x from -6 to 10 at z = 0), so paths bend around its left end. */
class WalkScene {
public:
    explicit WalkScene(bool walkable = true, float speed = 5.0f) {
        foundation::EventSystemManager::Init();
        context.workerSpeed = speed;
        scene.Services().Set<clientsystem::IGameContext>(&context);
        scene.CreateObject("delayed")->AddComponent<foundation::DelayedActionRunner>();
        game::RegisterActorTemplates(scene);
        // Without this block no NavigationArea service is registered at all, which is how the
        // glide cases get a scene with no surface.
        if (walkable) {
            std::string error;
            auto area = platform::NavigationArea::FromJson(
                platform::Json::parse(R"({"cellSize": 0.25, "agentRadius": 0.3,
                    "walkable": [{"rect": [-10, -10, 10, 10]}],
                    "obstacles": [{"rect": [-6, -0.25, 10, 0.25]}]})"),
                error);
            EXPECT_TRUE(area.has_value()) << error;
            scene.Services().Own<platform::NavigationArea>(
                std::make_unique<platform::NavigationArea>(std::move(*area)));
        }
    }
    // The position is set before the agent is added, so the component never sees the object at the
    // origin.
    SimpleAgent* Walker(glm::vec3 at) {
        platform::GameObject* object = scene.CreateObject("walker");
        object->SetPosition(at);
        return object->AddComponent<SimpleAgent>();
    }
    void Run(double seconds) { driver.RunSeconds(seconds); }
    // The condition is tested before each frame and once more after the time is up, so a result
    // reached in the last frame still counts. Since it runs every frame, callers also use it to
    // sample values along the way.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = scene.GetTime().time + seconds;
        while (scene.GetTime().time < end) {
            if (done()) {
                return true;
            }
            driver.RunFrames(1);
        }
        return done();
    }

    // The scene's services hold a plain pointer to this context. Members are destroyed in reverse
    // order, so it must stay declared before the driver, whose scene would otherwise outlive it.
    FixtureGameContext context;
    platform::HeadlessDriver driver;
    platform::Scene& scene = driver.GetScene();
};

TEST(SimpleAgentTest, WalksAPathAroundTheWallAndReportsOnce) {
    WalkScene world;
    SimpleAgent* agent = world.Walker(glm::vec3(5.0f, 0.0f, -5.0f));
    const glm::vec3 target(5.0f, 0.0f, 5.0f);
    int arrived = 0;
    agent->SetDestination(target, [&] { ++arrived; });
    EXPECT_TRUE(agent->IsMoving());
    EXPECT_EQ(agent->CurrentCorner(), 1);
    // Start, at least one bend and the target make three corners. A straight line through the wall
    // would have only two.
    EXPECT_GE(agent->PathCorners().size(), 3u);  // around the wall's end
    float lowestX = 10.0f;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            lowestX = std::min(lowestX, agent->GetGameObject().GetPosition().x);
            return arrived > 0;
        },
        20.0));
    // Start and target both lie at x = 5, so only a detour past the wall's end at x = -6 can bring
    // x this low.
    EXPECT_LT(lowestX, -5.5f);  // it went round, not through
    EXPECT_LT(glm::distance(agent->GetGameObject().GetPosition(), target), 0.15f);
    EXPECT_FALSE(agent->IsMoving());
    EXPECT_EQ(agent->GetGameObject().GetLocalScale(), glm::vec3(1.0f));  // bob reset
    // A further second after arrival shows that the callback isn't repeated while the agent stands
    // still.
    world.Run(1.0);
    EXPECT_EQ(arrived, 1);
}

TEST(SimpleAgentTest, GlidesWhenThereIsNoSurfaceAndTakesAtLeastHalfASecond) {
    struct Case {
        const char* name;
        bool walkable;
        glm::vec3 from;
        glm::vec3 to;
        double seconds;  // expected glide time
    };
    // The times follow from the default 5 m/s: 10 m takes 2 s and 5 m takes 1 s. The 0.5 m glide
    // would take 0.1 s and is raised to the half second minimum. The second case has a surface,
    // but its start at x = 40 is far outside the square that ends at x = 10.
    const std::vector<Case> cases = {
        {"no walkable surface", false, {0, 0, 0}, {10, 0, 0}, 2.0},
        {"start far from the surface", true, {40, 0, 0}, {45, 0, 0}, 1.0},
        {"short glide", false, {0, 0, 0}, {0.5f, 0, 0}, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalkScene world(c.walkable);
        SimpleAgent* agent = world.Walker(c.from);
        double arrivedAt = -1.0;
        agent->SetDestination(c.to, [&] { arrivedAt = world.scene.GetTime().time; });
        EXPECT_EQ(agent->CurrentCorner(), -1);
        EXPECT_TRUE(agent->IsMoving());
        ASSERT_TRUE(world.RunUntil([&] { return arrivedAt >= 0.0; }, 5.0));
        EXPECT_NEAR(arrivedAt, c.seconds, 1.0 / 30.0);
        EXPECT_LT(glm::distance(agent->GetGameObject().GetPosition(), c.to), 1e-3f);
    }
}

TEST(SimpleAgentTest, OrdersWhileWalkingNeedForceMove) {
    WalkScene world;
    SimpleAgent* agent = world.Walker(glm::vec3(5.0f, 0.0f, 5.0f));
    int first = 0;
    int second = 0;
    int third = 0;
    agent->SetDestination(glm::vec3(-5.0f, 0.0f, 5.0f), [&] { ++first; });
    // At 5 m/s this is about 1 m of a 10 m walk, so the agent is still under way when the next
    // orders come.
    world.Run(0.2);
    // Without ForceMove the order is ignored; the default settings carry it.
    agent->m_defaultSettings = AgentSettings::RotateToTarget;
    agent->SetDestination(glm::vec3(5.0f, 0.0f, 8.0f), [&] { ++second; });
    agent->m_defaultSettings = AgentSettings::ForceMove | AgentSettings::RotateToTarget;
    agent->SetDestination(
        glm::vec3(5.0f, 0.0f, 8.0f), [&] { ++third; }, AgentSettings::Default);
    ASSERT_TRUE(world.RunUntil([&] { return third > 0; }, 10.0));
    // The first walk needed only 2 s in total, so 3 s more would expose a late callback from the
    // replaced or the ignored order.
    world.Run(3.0);
    EXPECT_EQ(first, 0);  // replaced
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);
    EXPECT_LT(glm::distance(agent->GetGameObject().GetPosition(), glm::vec3(5, 0, 8)), 0.15f);
}

TEST(SimpleAgentTest, AFastWalkerDoesNotCircleItsCorners) {
    // At 40 m/s a fixed step moves 0.8 m, far more than twice the stop distance.
    WalkScene world(true, 40.0f);
    SimpleAgent* agent = world.Walker(glm::vec3(5.0f, 0.0f, -5.0f));
    bool arrived = false;
    // The way round the wall is roughly 24 m, about 0.6 s at this speed. The 3 s limit leaves room
    // for slowing at corners but not for endless circling.
    agent->SetDestination(glm::vec3(5.0f, 0.0f, 5.0f), [&] { arrived = true; });
    ASSERT_TRUE(world.RunUntil([&] { return arrived; }, 3.0));
}

/* Puts its object back where it was every fixed step: a walker that is stuck. */
class Pin : public platform::Component {
public:
    // Must be set before the next fixed step, or the object is pulled to the origin.
    glm::vec3 at{0.0f};

protected:
    void FixedUpdate() override { GetGameObject().SetPosition(at); }
};

TEST(SimpleAgentTest, AStuckWalkerGlidesToItsTargetAfterABoundedTime) {
    WalkScene world;
    SimpleAgent* agent = world.Walker(glm::vec3(5.0f, 0.0f, 5.0f));
    Pin* pin = agent->GetGameObject().AddComponent<Pin>();
    pin->at = agent->GetGameObject().GetPosition();
    const glm::vec3 target(-5.0f, 0.0f, 5.0f);
    bool arrived = false;
    agent->SetDestination(target, [&] { arrived = true; });
    // Makes sure the agent follows a path here, because a glide would report -1.
    ASSERT_GT(agent->CurrentCorner(), 0);
    // Exactly the time the free 10 m walk would take at 5 m/s.
    world.Run(2.0);
    EXPECT_FALSE(arrived);
    // 10 m at 5 m/s: 2 s expected, so at most 2 x 1.5 + 3 s of walking, then the glide.
    pin->SetEnabled(false);
    ASSERT_TRUE(world.RunUntil([&] { return arrived; }, 6.0 + 2.5));
    EXPECT_EQ(agent->CurrentCorner(), -1);
    EXPECT_LT(glm::distance(agent->GetGameObject().GetPosition(), target), 0.15f);
}

TEST(RequestReceiverTest, TakesTheOrderAtTheDoorThenFacesTheWayItCame) {
    WalkScene world;
    platform::GameObject* object =
        world.scene.Instantiate(game::kReceiverTemplate, nullptr, glm::vec3(-5, 0, 5));
    auto* receiver = object->GetComponent<parking::RequestReceiver>();
    platform::GameObject* clientObject = world.scene.CreateObject("client");
    clientObject->SetPosition(glm::vec3(5.0f, 0.0f, 5.0f));
    auto* client = clientObject->AddComponent<InstantClient>();
    // The test keeps ownership and the receiver gets only the raw pointer, so this must live until
    // the order has been received. The last argument is the order time in seconds, measured below
    // as the gap between arrival and receipt.
    auto request =
        std::make_shared<clientsystem::VehicleRequest>(RequestType::Washing, client, nullptr, 1.0f);
    platform::Object owner;
    int appeared = 0;
    clientsystem::VehicleRequest::OnRequestAppear(world.scene)
        .Add(&owner, [&](const void* sender, clientsystem::IRequest* r) {
            EXPECT_EQ(sender, static_cast<const void*>(receiver));
            EXPECT_EQ(r, request.get());
            ++appeared;
        });
    receiver->SetIsBusy(true);
    EXPECT_FALSE(receiver->m_particle->IsActiveSelf());
    double arrivedAt = -1.0;
    double receivedAt = -1.0;
    receiver->ReceiveRequestFromClient(request.get(),
                                       [&] { receivedAt = world.scene.GetTime().time; });
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // Arrival is deduced, as no callback reports it. Standing still isn't enough, since
            // the receiver may also be still before it sets off, so it must be within 0.2 m of the
            // client too; at the start they are 10 m apart.
            if (arrivedAt < 0.0 && !receiver->Agent()->IsMoving() &&
                glm::distance(object->GetPosition(), clientObject->GetPosition()) < 0.2f) {
                arrivedAt = world.scene.GetTime().time;
            }
            return receivedAt >= 0.0;
        },
        10.0));
    EXPECT_NEAR(receivedAt - arrivedAt, 1.0, 2.0 / 60.0);
    EXPECT_EQ(appeared, 1);
    // Walking toward +x, it faces +x again after the order (not the client's look point).
    EXPECT_GT(object->Forward().x, 0.9f);
    // The handler captures locals of this test, so it is taken off the event before they go out of
    // scope.
    clientsystem::VehicleRequest::OnRequestAppear(world.scene).Remove(&owner);
}

TEST(RequestReceiverTest, FreeReceiverShowsItsIndicatorAndAnnouncesItself) {
    WalkScene world;
    auto* receiver =
        world.scene.Instantiate(game::kReceiverTemplate)->GetComponent<parking::RequestReceiver>();
    platform::Object owner;
    int freed = 0;
    // The event passes the worker interface, so the receiver is cast to the same type before the
    // pointers are compared.
    receiver->OnFree().Add(&owner, [&](clientsystem::IWorker* w) {
        EXPECT_EQ(w, static_cast<clientsystem::IWorker*>(receiver));
        ++freed;
    });
    // Becoming busy must not raise the event; only the change back to free does.
    receiver->SetIsBusy(true);
    EXPECT_EQ(freed, 0);
    receiver->SetIsBusy(false);
    EXPECT_EQ(freed, 1);
    EXPECT_TRUE(receiver->m_particle->IsActiveSelf());
    world.Run(0.4);  // the idle bob squashes it a little
    EXPECT_LT(receiver->GetGameObject().GetLocalScale().y, 1.0f);
    EXPECT_GE(receiver->GetGameObject().GetLocalScale().y, 0.95f - 1e-4f);
}

}  // namespace
}  // namespace carlot::test

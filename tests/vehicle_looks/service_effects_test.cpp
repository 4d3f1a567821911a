/*
 * Runs the service effects of a car on a fixed frame step and checks what can be seen on the model
 * at chosen times. Client builds a vehicle and puts the effect's arrival look on it, FixVfx then
 * starts the work, and Seconds moves the clock. The repair comes 0.75 s before the service ends,
 * so most checks sit just before and just after that point. Results are read from materials, mesh
 * slots, poses, animator flags and a count of tagged effect objects in the whole scene.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/vehicle_templates.h"
#include "parking/vehicle.h"
#include "parking/vehicle_animation_controller.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/animation.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "support/fixture_roads.h"
#include "vehicle_looks/car_body_movement.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/part_animator.h"
#include "vehicle_looks/service_effects.h"
#include "vehicle_looks/vehicle_config.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"

/* The service effects on real vehicle models, with the renderer attached (the null backend):
   the before-service looks, the work and the repair on the service's clock. */
namespace carlot::vehicle_looks {
namespace {

// A function-local static is built on first use and then shared by the tests of this process, so
// the resources object is created once.
platform::Resources& Data() {
    static platform::Resources resources{CARLOT_SOURCE_DATA_DIR};
    return resources;
}

class ServiceEffectsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 0.05f;

    // The renderer is registered and presentation switched on before any vehicle is created, since
    // the tests look at drawn materials, poses and particles.
    ServiceEffectsTest() {
        world.scene.Services().Set<platform::Renderer>(&renderer);
        world.scene.SetPresentationAttached(true);
        EXPECT_TRUE(game::RegisterVehicleTemplates(world.scene, Data()));
        std::string error;
        auto loaded = LoadVehicleConfigs(Data(), game::kVehicleLookFile, error);
        EXPECT_TRUE(loaded) << error;
        configs = std::move(*loaded);
    }

    /* A vehicle of `kind` with the effect of `service` put on it as its request starts. */
    parking::Vehicle* Client(RequestType service, ClientType kind = ClientType::Car) {
        // The order matters to the tests: the template is instantiated, given its config, run for
        // one frame, and only then dressed with the effect. Passing None leaves room for a test to
        // change the parts before it calls InitVfx itself.
        platform::GameObject* object = world.scene.Instantiate(game::kVehicleTemplate, world.run);
        auto* vehicle = object->GetComponent<parking::Vehicle>();
        for (const VehicleConfig& config : configs) {
            if (config.ClientType() == kind) {
                vehicle->Init(config);
            }
        }
        world.scene.RunFrame(kFrame);
        object->GetComponent<parking::VehicleVfxController>()->InitVfx(service);
        return vehicle;
    }
    // Runs whole frames and rounds up. The small margin keeps accumulated float error in t from
    // adding a frame: 0.25 s is five frames, not six.
    void Seconds(float seconds) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
            world.scene.RunFrame(kFrame);
        }
    }
    static VfxBase* Active(parking::Vehicle* vehicle) {
        return vehicle->GetComponent<parking::VehicleVfxController>()->ActiveVfx();
    }
    // The part must exist on the model, because the locator gives null for a part that was never
    // registered.
    static platform::MeshRenderer* Renderer(parking::Vehicle* vehicle, CarPart part) {
        return vehicle->PartLocator()->GetTransform(part)->GetComponent<platform::MeshRenderer>();
    }
    static CarPartController* Parts(parking::Vehicle* vehicle) {
        return vehicle->VehicleModel()->GetComponent<CarPartController>();
    }
    // The count covers the whole scene, not one car, so a test that looks at several cars with the
    // same effect destroys each car before the next. Objects marked destroyed may still be listed
    // and are skipped.
    int Effects(const std::string& tag) const {
        int count = 0;
        for (const platform::GameObject* object : world.scene.Objects()) {
            count += object->GetTag() == tag && !object->IsDestroyed() ? 1 : 0;
        }
        return count;
    }

    test::TrafficWorld world{traffic::RoadNetwork{}};
    platform::Renderer renderer{std::make_unique<platform::NullRenderBackend>()};
    std::vector<VehicleConfig> configs;
};

TEST_F(ServiceEffectsTest, AThreeSecondWashWorksUntil2p25ThenRestoresAndShinesUntil3) {
    parking::Vehicle* car = Client(RequestType::Washing);
    ASSERT_NE(Active(car), nullptr);
    platform::MeshRenderer* body = Renderer(car, CarPart::Car);
    const platform::MaterialPtr shared = body->GetSharedMaterial();
    // Arrival: dirty.
    ASSERT_TRUE(body->HasOwnMaterial());
    EXPECT_EQ(body->DrawnMaterial()->DirtyTexture(), "grime");
    EXPECT_NE(body->DrawnMaterial()->Color(), glm::vec4(1.0f));

    // The clock of the checks below starts here, not at the arrival.
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
    Seconds(2.2f);
    EXPECT_EQ(body->DrawnMaterial()->DirtyTexture(), "grime");  // still working
    EXPECT_EQ(Effects("foam"), 1);
    // The step from 2.2 s to 2.3 s crosses the repair at 3 - 0.75 = 2.25 s, so the two groups of
    // checks see the last of the work and the first of the shine.
    Seconds(0.1f);  // 2.3 s: clean again, the foam gone, the shine starting
    EXPECT_EQ(Effects("foam"), 0);
    EXPECT_TRUE(body->DrawnMaterial()->DirtyTexture().empty());
    EXPECT_EQ(body->DrawnMaterial()->Color(), glm::vec4(1.0f));
    EXPECT_LT(body->DrawnMaterial()->ShineSlider(), -0.6f);
    // A steady run from -1 to 1 over the last 0.75 s would stand near 0.07 here; the tolerance
    // leaves room for easing.
    Seconds(0.35f);  // 2.65 s: half way
    EXPECT_NEAR(body->DrawnMaterial()->ShineSlider(), 0.0f, 0.3f);
    Seconds(0.4f);  // past 3 s
    EXPECT_FLOAT_EQ(body->DrawnMaterial()->ShineSlider(), 1.0f);
    (void)shared;
}

// Both services share one timetable and differ in what they leave behind: painting ends with a new
// colour and its spray gone at the repair, polishing keeps the colour while its sponge shrinks
// away a little later.
TEST_F(ServiceEffectsTest, PaintAndPolishKeepTheirLookUntil2p25ThenRestoreAndShineUntil3) {
    struct Case {
        RequestType service;
        const char* work;  // what the work shows on the car while it lasts
    };
    for (const Case c :
         {Case{RequestType::Painting, "paint_spray"}, Case{RequestType::Polishing, "sponge"}}) {
        SCOPED_TRACE(EnumName(c.service));
        parking::Vehicle* car = Client(c.service);
        platform::MeshRenderer* body = Renderer(car, CarPart::Car);
        // The colour drawn without the effect: the shared material's, white without one.
        const glm::vec4 clean =
            body->GetSharedMaterial() ? body->GetSharedMaterial()->Color() : glm::vec4(1.0f);
        // One of the two casts succeeds in each case, and the one that is not null decides which
        // colour field holds the before-service look.
        auto* paint = dynamic_cast<PaintVfx*>(Active(car));
        auto* polish = dynamic_cast<PolishVfx*>(Active(car));
        ASSERT_TRUE(paint != nullptr || polish != nullptr);
        const glm::vec4 before = paint != nullptr ? paint->m_dirtyColor : polish->m_badPaintColor;
        // If the two colours were equal, the later checks could not tell the restored material
        // from the dirty one.
        ASSERT_NE(before, clean);
        // Arrival: the painted parts wear the before-service colour.
        ASSERT_TRUE(body->HasOwnMaterial());
        EXPECT_EQ(body->DrawnMaterial()->Color(), before);
        // Remembered before the work starts, since painting changes it at the repair.
        const VehicleColor colour = Parts(car)->Color();

        car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
        Seconds(2.2f);
        EXPECT_EQ(body->DrawnMaterial()->Color(), before);  // still working
        EXPECT_EQ(Effects(c.work), 1);
        EXPECT_EQ(Parts(car)->Color(), colour);
        Seconds(0.1f);  // 2.3 s: the saved material back, the shine under way
        EXPECT_EQ(body->DrawnMaterial()->Color(), clean);
        EXPECT_LT(body->DrawnMaterial()->ShineSlider(), -0.6f);
        // One comparison covers both cases: the colour must differ after painting and must not
        // after polishing.
        EXPECT_EQ(Parts(car)->Color() != colour, c.service == RequestType::Painting);
        if (c.service == RequestType::Painting) {
            EXPECT_EQ(Effects(c.work), 0);
        }
        Seconds(0.2f);  // 2.5 s: a polishing sponge stops wiping and shrinks away
        EXPECT_EQ(Effects(c.work), c.service == RequestType::Polishing ? 1 : 0);
        // For painting no such object is left, so the loop body does not run. The polishing sponge
        // must be in its idle state and between zero and full size, which places it inside the
        // shrinking.
        for (const platform::GameObject* object : world.scene.Objects()) {
            if (object->GetTag() == c.work && !object->IsDestroyed()) {
                EXPECT_EQ(object->GetComponent<SpongeAnimation>()->State(), "Empty");
                EXPECT_GT(object->GetLocalScale().x, 0.0f);
                EXPECT_LT(object->GetLocalScale().x, 1.0f);
            }
        }
        Seconds(0.4f);  // 2.9 s: the sponge is gone, the shine not yet at its end
        EXPECT_EQ(Effects(c.work), 0);
        EXPECT_GT(body->DrawnMaterial()->ShineSlider(), 0.5f);
        EXPECT_LT(body->DrawnMaterial()->ShineSlider(), 1.0f);
        Seconds(0.15f);  // past 3 s
        EXPECT_FLOAT_EQ(body->DrawnMaterial()->ShineSlider(), 1.0f);
        // Removes the car so that the next case counts its own effects from zero.
        world.scene.Destroy(&car->GetGameObject());
    }
}

TEST_F(ServiceEffectsTest, AnEffectDisabledBeforeItsEndLeavesTheBeforeLook) {
    parking::Vehicle* car = Client(RequestType::Washing);
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
    Seconds(1.0f);
    // Switched off at 1 s, well before the repair at 2.25 s. The clock then runs to 4 s, past the
    // end of the service, to show that the restoring step does not come later.
    Active(car)->SetEnabled(false);
    Seconds(3.0f);
    EXPECT_EQ(Renderer(car, CarPart::Car)->DrawnMaterial()->DirtyTexture(), "grime");
}

TEST_F(ServiceEffectsTest, ThePumpBouncesAWholeNumberOfTimesCoveringTheWork) {
    struct Case {
        float service;
        int pumps;
    };
    // Work = service - 0.75: 2.5 s of work is three one-second pumps.
    for (const Case c : {Case{3.25f, 3}, Case{2.75f, 2}, Case{0.9f, 1}}) {
        SCOPED_TRACE(c.service);
        parking::Vehicle* car = Client(RequestType::Gas);
        auto* pump = dynamic_cast<FuelVfx*>(Active(car));
        ASSERT_NE(pump, nullptr);
        car->GetComponent<parking::VehicleVfxController>()->FixVfx(c.service);
        EXPECT_EQ(pump->PumpCount(), c.pumps);
        auto* pose = car->VehicleModel()->FindChild("body")->GetComponent<platform::DrawPose>();
        Seconds(0.25f);
        EXPECT_NE(pose->scale, glm::vec3(1.0f));  // mid-pump
        // The last pump runs past the end of the work, to the whole number of pumps.
        Seconds(static_cast<float>(c.pumps) - 0.5f);
        EXPECT_NE(pose->scale, glm::vec3(1.0f));
        // For three pumps the checks fall at 0.25, 2.75 and 3.25 s. The second lies after the 2.5
        // s of work but inside the third pump, the last one after it.
        Seconds(0.5f);
        EXPECT_EQ(pose->scale, glm::vec3(1.0f));  // every pump ends where it began
    }
}

TEST_F(ServiceEffectsTest, ServicesWithoutTheirOwnWorkBounceWithThePump) {
    parking::Vehicle* car = Client(RequestType::TireFix);
    // The bounce is read from the drawn pose of the body, which is scaled apart from the object's
    // own transform.
    auto* pose = car->VehicleModel()->FindChild("body")->GetComponent<platform::DrawPose>();
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
    Seconds(0.25f);
    EXPECT_NE(pose->scale, glm::vec3(1.0f));
}

TEST_F(ServiceEffectsTest, RepaintingNeverPicksTheCurrentColourAndPaintsEveryShownPart) {
    // The colour is drawn at random, so twelve cars are painted and the results collected, to
    // check the rules on more than one draw.
    std::set<VehicleColor> picked;
    for (int i = 0; i < 12; ++i) {
        parking::Vehicle* car = Client(RequestType::Painting);
        const VehicleColor before = Parts(car)->Color();
        car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
        ASSERT_EQ(Effects("paint_spray"), 1);
        // The spray starts in a shade of the colour the car is going to wear.
        auto* paint = dynamic_cast<PaintVfx*>(Active(car));
        ASSERT_NE(paint, nullptr);
        // The new colour is already chosen while the spray runs, though the car still wears its
        // old one. The same PaintColor is compared with the car after the repair.
        const auto range = paint->m_paintColorPair->GetPaintColorRange(paint->PaintColor());
        ASSERT_TRUE(range.has_value());
        for (const platform::GameObject* object : world.scene.Objects()) {
            if (object->GetTag() != "paint_spray" || object->IsDestroyed()) {
                continue;
            }
            const auto& spray = object->GetComponent<platform::ParticleEmitter>()->startColor;
            ASSERT_TRUE(spray.has_value());
            // The ends of a shade range need not be ordered in each channel, hence the min and max
            // around the check.
            for (int c = 0; c < 3; ++c) {
                EXPECT_GE((*spray)[c], std::min(range->first[c], range->second[c]) - 1e-5f);
                EXPECT_LE((*spray)[c], std::max(range->first[c], range->second[c]) + 1e-5f);
            }
        }
        // The work of a 1 s service lasts 0.25 s, so 0.3 s is just past the repair.
        Seconds(0.3f);
        const VehicleColor after = Parts(car)->Color();
        EXPECT_NE(after, before);
        EXPECT_EQ(after, paint->PaintColor());
        const auto& colors = car->VehicleConfig()->GetAvailableColors();
        EXPECT_NE(std::find(colors.begin(), colors.end(), after), colors.end());
        const std::vector<Mesh>* meshes =
            car->VehicleConfig()->GetPartColorMesh(CarPart::Car, after);
        EXPECT_EQ(car->PartLocator()
                      ->GetTransform(CarPart::Car)
                      ->GetComponent<VehiclePart>()
                      ->m_meshFilterList.front(),
                  meshes->front());
        picked.insert(after);
        Seconds(0.8f);
        world.scene.Destroy(&car->GetGameObject());
    }
    // Shows that the pick varies. With two equally likely colours, twelve equal draws would come
    // up about once in 2048 runs.
    EXPECT_GT(picked.size(), 1u);
}

TEST_F(ServiceEffectsTest, AWeldedPartIsHiddenOnArrivalEvenIfShownAndWeldedBackAtTheEnd) {
    // Starting without a service lets the spoiler be shown first, so that hiding it is the doing
    // of the effect's arrival and not the model's initial state.
    parking::Vehicle* car = Client(RequestType::None);
    Parts(car)->EnablePart(CarPart::Spoiler);
    car->GetComponent<parking::VehicleVfxController>()->InitVfx(RequestType::Spoiler);
    platform::GameObject* spoiler = car->PartLocator()->GetTransform(CarPart::Spoiler);
    EXPECT_FALSE(spoiler->IsActiveSelf());
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(2.0f);
    // The sparks are placed while the spoiler is still hidden, so its transform must be usable on
    // an inactive object.
    EXPECT_EQ(Effects("weld_sparks"), 1);
    for (const platform::GameObject* object : world.scene.Objects()) {
        if (object->GetTag() == "weld_sparks") {
            EXPECT_EQ(object->GetLocalPosition(), spoiler->GetLocalPosition());  // where it goes
        }
    }
    // The repair falls at 2 - 0.75 = 1.25 s. At 1.3 s the part is shown but its flight has just
    // begun, which the playing animator confirms.
    Seconds(1.3f);
    EXPECT_TRUE(spoiler->IsActiveSelf());
    EXPECT_EQ(Effects("weld_sparks"), 0);
    // Flying in, then home at full size.
    auto* animator = spoiler->GetComponent<PartAssembleAnimator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_TRUE(animator->IsPlaying());
    Seconds(1.0f);
    EXPECT_EQ(spoiler->GetLocalScale(), glm::vec3(1.0f));
}

// Three things are followed on one clock: the hood opening over 0.2 s, the smoke that outlives the
// repair by 0.75 s, and the animator flag that is cleared by the end.
TEST_F(ServiceEffectsTest, TheEngineSmokesWithItsHoodOpenAndClosesAfterTheSmokeIsGone) {
    parking::Vehicle* car = Client(RequestType::EngineFix);
    auto* animator = car->VehicleModel()->GetComponent<platform::Animator>();
    EXPECT_TRUE(animator->GetBool(parking::VehicleAnimationController::kEngineBroken));
    EXPECT_EQ(Effects("engine_smoke"), 1);
    platform::GameObject* hood = car->PartLocator()->GetTransform(CarPart::Hood);
    for (const platform::GameObject* object : world.scene.Objects()) {
        if (object->GetTag() == "engine_smoke") {
            EXPECT_EQ(object->GetLocalPosition(), hood->GetLocalPosition());  // from the bonnet
        }
    }
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(2.0f);
    Seconds(0.1f);  // half way through its 0.2 s
    // A steady swing to -90 degrees would be at -45 here; the wide bounds allow for an eased one.
    const float halfOpen = glm::degrees(glm::eulerAngles(hood->GetLocalRotation())).x;
    EXPECT_LT(halfOpen, -20.0f);
    EXPECT_GT(halfOpen, -70.0f);
    Seconds(0.2f);
    const glm::vec3 open = glm::degrees(glm::eulerAngles(hood->GetLocalRotation()));
    EXPECT_NEAR(open.x, -90.0f, 0.5f);
    // The repair is at 1.25 s and the smoke lingers until about 2 s, so it is still counted at 1.3
    // s and gone at 2.3 s.
    Seconds(1.0f);  // 1.3 s: the smoke stops but stays 0.75 s
    EXPECT_EQ(Effects("engine_smoke"), 1);
    Seconds(1.0f);
    EXPECT_EQ(Effects("engine_smoke"), 0);
    EXPECT_NEAR(glm::degrees(glm::eulerAngles(hood->GetLocalRotation())).x, 0.0f, 0.5f);
    EXPECT_FALSE(animator->GetBool(parking::VehicleAnimationController::kEngineBroken));
}

TEST_F(ServiceEffectsTest, FlatTyresComeBackAsTheLastWheelsMeshWithDust) {
    parking::Vehicle* car = Client(RequestType::TireFix);
    auto* animator = car->VehicleModel()->GetComponent<platform::Animator>();
    EXPECT_TRUE(animator->GetBool(parking::VehicleAnimationController::kTireBroken));
    std::vector<VehiclePart*> wheels;
    // The order repeats the one the effect is expected to use: with the rear left wheel last, its
    // mesh is the one that ends up on all four.
    for (CarPart w : {CarPart::WheelFR, CarPart::WheelFL, CarPart::WheelRR, CarPart::WheelRL}) {
        wheels.push_back(car->PartLocator()->GetTransform(w)->GetComponent<VehiclePart>());
        EXPECT_EQ(wheels.back()->m_meshFilterList.front(), "wheel_flat");
    }
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    Seconds(0.3f);
    for (VehiclePart* wheel : wheels) {
        EXPECT_EQ(wheel->m_meshFilterList.front(), "sedan_wheelrl");  // the last wheel listed
    }
    EXPECT_EQ(Effects("dust"), 4);
    // The good meshes are on, but the flag stays set while the dust is in the air. It is cleared
    // by 1.4 s, when the dust is gone.
    EXPECT_TRUE(animator->GetBool(parking::VehicleAnimationController::kTireBroken));
    Seconds(1.1f);
    EXPECT_EQ(Effects("dust"), 0);  // the car drives off on good tyres once the dust settles
    EXPECT_FALSE(animator->GetBool(parking::VehicleAnimationController::kTireBroken));
}

TEST_F(ServiceEffectsTest, RimsStayOnTheWheelsAndTheNeonGlowFadesIn) {
    parking::Vehicle* car = Client(RequestType::RimChange);
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    Seconds(0.4f);
    // Four rims, one for each wheel. The second count, 2 s later, shows that they are not cleared
    // away with the dust.
    EXPECT_EQ(Effects("rim_sport"), 4);
    Seconds(2.0f);
    EXPECT_EQ(Effects("rim_sport"), 4);
    EXPECT_EQ(Effects("dust"), 0);

    parking::Vehicle* neon = Client(RequestType::Neon);
    auto* glow =
        neon->VehicleModel()->FindChild("neon_glow")->GetComponent<platform::SpriteRenderer>();
    EXPECT_FLOAT_EQ(glow->color.w, 0.0f);
    neon->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    // The work ends at 0.25 s, and the fade that starts there is complete by 1.2 s.
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(glow->color.w, 1.0f);
}

// Each dust object's turn is checked through the direction it faces. A yaw of -90 turns the
// forward axis to (-1, 0, 0) and +90 turns it to (1, 0, 0), matching the sine and cosine below.
TEST_F(ServiceEffectsTest, DustBlowsAwayFromTheCarOnEveryWheel) {
    struct Case {
        RequestType service;
        CarPart wheel;
        float yaw;  // degrees about the up axis
    };
    // Tyres: right wheels turned -90, left +90; rims: every wheel -90.
    for (const Case c : {Case{RequestType::TireFix, CarPart::WheelFR, -90.0f},
                         Case{RequestType::TireFix, CarPart::WheelRR, -90.0f},
                         Case{RequestType::TireFix, CarPart::WheelFL, 90.0f},
                         Case{RequestType::TireFix, CarPart::WheelRL, 90.0f},
                         Case{RequestType::RimChange, CarPart::WheelFL, -90.0f},
                         Case{RequestType::RimChange, CarPart::WheelRR, -90.0f}}) {
        SCOPED_TRACE(std::string(EnumName(c.service)) + " " + std::string(EnumName(c.wheel)));
        parking::Vehicle* car = Client(c.service);
        car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
        Seconds(0.3f);
        platform::GameObject* wheel = car->PartLocator()->GetTransform(c.wheel);
        // Counted because the checks inside the loop would pass unnoticed if the wheel carried no
        // dust at all.
        int dust = 0;
        for (platform::GameObject* child : wheel->GetChildren()) {
            if (child->GetTag() != "dust" || child->IsDestroyed()) {
                continue;
            }
            ++dust;
            EXPECT_EQ(child->GetLocalPosition(), glm::vec3(0.0f));
            const glm::vec3 forward = child->GetLocalRotation() * glm::vec3(0, 0, 1);
            const float radians = glm::radians(c.yaw);
            EXPECT_NEAR(forward.x, std::sin(radians), 1e-5f);
            EXPECT_NEAR(forward.z, std::cos(radians), 1e-5f);
        }
        EXPECT_EQ(dust, 1);
        world.scene.Destroy(&car->GetGameObject());
    }
}

TEST_F(ServiceEffectsTest, SuspensionSmokeAndABadExhaustShowFromArrivalToTheRepair) {
    parking::Vehicle* car = Client(RequestType::Suspension);
    EXPECT_EQ(Effects("suspension_smoke"), 4);
    // A total of four could also mean several on one wheel, so each wheel's own children are
    // counted too.
    for (CarPart w : {CarPart::WheelFR, CarPart::WheelFL, CarPart::WheelRR, CarPart::WheelRL}) {
        int smoke = 0;
        for (platform::GameObject* child : car->PartLocator()->GetTransform(w)->GetChildren()) {
            smoke += child->GetTag() == "suspension_smoke" ? 1 : 0;
        }
        EXPECT_EQ(smoke, 1) << EnumName(w);
    }
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    // A 1 s service has its repair at 0.25 s; the checks at 0.2 s and 0.3 s lie on either side of
    // it.
    Seconds(0.2f);
    EXPECT_EQ(Effects("suspension_smoke"), 4);  // the work still runs
    Seconds(0.1f);
    EXPECT_EQ(Effects("suspension_smoke"), 0);

    parking::Vehicle* smoky = Client(RequestType::ExhaustFix);
    platform::GameObject* normal = smoky->VehicleModel()->FindChild("exhaust");
    ASSERT_NE(normal, nullptr);
    auto* normalSmoke = normal->GetComponent<platform::ParticleEmitter>();
    // The car's ordinary exhaust is silent while the bad one smokes, and it has to play again
    // after the repair.
    EXPECT_FALSE(normalSmoke->IsPlaying());
    platform::GameObject* bad = nullptr;
    // The earlier car is still in the scene but carries no object with this tag, so the match
    // found belongs to the second car.
    for (platform::GameObject* object : world.scene.Objects()) {
        bad = object->GetTag() == "bad_exhaust" && !object->IsDestroyed() ? object : bad;
    }
    ASSERT_NE(bad, nullptr);
    // At the exhaust pipe, wherever the car stands.
    const glm::vec3 pipe = smoky->PartLocator()->GetTransform(CarPart::Exhaust)->GetPosition();
    EXPECT_NEAR(glm::distance(bad->GetPosition(), pipe), 0.0f, 1e-4f);
    smoky->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    Seconds(0.3f);
    EXPECT_EQ(Effects("bad_exhaust"), 0);
    EXPECT_TRUE(normalSmoke->IsPlaying());
}

TEST_F(ServiceEffectsTest, TheNeonGlowTakesTheLowestShadeOfARandomOrTheCarsOwnColour) {
    for (bool random : {false, true}) {
        SCOPED_TRACE(random ? "random colour" : "the car's colour");
        parking::Vehicle* car = Client(RequestType::Neon);
        auto* neon = dynamic_cast<NeonVfx*>(Active(car));
        ASSERT_NE(neon, nullptr);
        // Set after the arrival and before the work, so the effect must read the switch no earlier
        // than FixVfx.
        neon->m_useRandomColor = random;
        auto* glow =
            car->VehicleModel()->FindChild("neon_glow")->GetComponent<platform::SpriteRenderer>();
        car->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
        Seconds(0.3f);
        // Collects the colours the glow may take: the first end of the shade range for each listed
        // colour, or for the car's own colour alone when the random choice is off.
        std::vector<glm::vec3> allowed;
        for (const auto& pair : neon->m_paintColorPairs->ColorPairList()) {
            if (random || pair.m_vehicleColor == Parts(car)->Color()) {
                const auto range = neon->m_paintColorPairs->GetPaintColorRange(pair.m_vehicleColor);
                allowed.push_back(glm::vec3(range->first));
            }
        }
        ASSERT_FALSE(allowed.empty());
        // An exact comparison works only if the glow takes the shade unchanged. The alpha is
        // dropped from it because the fade is still running.
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), glm::vec3(glow->color)), allowed.end());
        EXPECT_LT(glow->color.w, 1.0f);  // fading in over its duration
        world.scene.Destroy(&car->GetGameObject());
    }
}

TEST_F(ServiceEffectsTest, DisabledEffectsStopThePumpAndTheDustTimer) {
    parking::Vehicle* car = Client(RequestType::Gas);
    auto* pose = car->VehicleModel()->FindChild("body")->GetComponent<platform::DrawPose>();
    car->GetComponent<parking::VehicleVfxController>()->FixVfx(3.0f);
    Seconds(0.25f);
    Active(car)->SetEnabled(false);
    // The body is caught mid-pump at 0.25 s. Disabling must freeze it there and not snap it back
    // to full size.
    const glm::vec3 stopped = pose->scale;
    ASSERT_NE(stopped, glm::vec3(1.0f));
    Seconds(0.5f);
    EXPECT_EQ(pose->scale, stopped);

    parking::Vehicle* rims = Client(RequestType::RimChange);
    rims->GetComponent<parking::VehicleVfxController>()->FixVfx(1.0f);
    // The dust has appeared at the repair, 0.25 s, and its clearing is still to come when the
    // effect is disabled.
    Seconds(0.3f);
    ASSERT_EQ(Effects("dust"), 4);
    Active(rims)->SetEnabled(false);
    Seconds(2.0f);
    EXPECT_EQ(Effects("dust"), 4);  // nothing left to clear it away
}

// The sway must show only in the drawn pose. If it moved the body object itself, the door attached
// to it would move along and game code reading its position would see the lean.
TEST_F(ServiceEffectsTest, TheBodySwaysAsADrawnPoseAndTheDoorStaysWhereTheGameKeepsIt) {
    parking::Vehicle* car = Client(RequestType::None);
    platform::GameObject* door = car->PartLocator()->GetTransform(CarPart::DoorDriver);
    auto* sway = car->VehicleModel()->GetComponent<CarBodyMovement>();
    auto* pose = car->VehicleModel()->FindChild("body")->GetComponent<platform::DrawPose>();
    platform::GameObject* bodyObject = car->VehicleModel()->FindChild("body");
    const glm::vec3 doorBefore = door->GetLocalPosition();
    // Pulling away hard along the car's forward axis.
    for (int i = 0; i < 10; ++i) {
        // The moves grow by 0.02 units per step of 0.02 s, so the speed rises by 1 unit per second
        // each time, an acceleration of 50. That keeps the backward lean up until the last step.
        car->GetGameObject().SetPosition(car->GetGameObject().GetPosition() +
                                         glm::vec3(0, 0, 0.02f * static_cast<float>(i)));
        sway->Step(0.02f);
    }
    EXPECT_LT(sway->BodyMovement().z, 0.0f);  // leans back
    EXPECT_LE(std::abs(pose->position.z), sway->m_maxMovement.z + 1e-6f);
    // The quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
    EXPECT_NE(pose->rotation, glm::quat(1, 0, 0, 0));
    // The game's own transforms did not move: the door is where the body holds it, the body
    // where the model holds it.
    EXPECT_EQ(door->GetLocalPosition(), doorBefore);
    EXPECT_EQ(door->GetParent(), bodyObject);
    EXPECT_EQ(bodyObject->GetLocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(bodyObject->GetLocalRotation(), glm::quat(1, 0, 0, 0));

    // The capture starts after the car's part of the test, so the single error counted below comes
    // from the frame in which the sway without a pivot and body starts.
    platform::LogCapture errors(platform::LogLevel::Error);
    platform::GameObject* loose = world.scene.CreateObject("loose");
    loose->AddComponent<CarBodyMovement>();
    world.scene.RunFrame(kFrame);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines.front().text, CarBodyMovement::kMissingReferences);
}

}  // namespace
}  // namespace carlot::vehicle_looks

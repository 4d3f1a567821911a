/*
 * Turns the JSON of a vehicle look file into scene templates: one for the vehicle object itself
 * and one per model. Registration validates the whole file first, and the builders lean on that
 * check, converting values with little testing of their own. A builder gets an object to fill and
 * the JSON registered with its template, so the vehicle and its model are separate objects:
 * BuildVehicle leaves an empty "model" holder, while BuildVehicleModel makes the parts, wheels,
 * animation and exhaust. Inside a model the order matters, because parts are entered in a locator
 * that the wheel setup then reads.
 */
#include "game/vehicle_templates.h"

#include <set>

#include "parking/car_juice_animation_controller.h"
#include "parking/passing_car_maker.h"
#include "parking/vehicle.h"
#include "parking/vehicle_animation_controller.h"
#include "parking/vehicle_color_randomizer.h"
#include "parking/vehicle_exhaust_controller.h"
#include "parking/vehicle_vfx_controller.h"
#include "platform/animation.h"
#include "platform/json_number.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "vehicle_looks/car_part.h"
#include "vehicle_looks/car_part_controller.h"
#include "vehicle_looks/service_effect_data.h"
#include "vehicle_looks/vehicle_part.h"
#include "vehicle_looks/vehicle_part_locator.h"
#include "vehicle_looks/vehicle_wheel_controller.h"

namespace carlot::game {

using parking::CarJuiceAnimationController;
using parking::Vehicle;
using parking::VehicleAnimationController;
using parking::VehicleColorRandomizer;
using parking::VehicleExhaustController;
using parking::VehicleVfxController;
namespace {

/* Paint versions a part's mesh list can hold; the shipped looks use one or two. */
constexpr int kMaxMeshSlots = 64;

// Reads a vector only as a whole: a missing key, a value that is no array or an array such as [0,
// 2.4] with two elements gives the fallback, with no part taken from the file. The element types
// are not tested here, so callers need numbers in the array.
glm::vec3 Vec3(const platform::Json& data, const char* key, glm::vec3 fallback) {
    auto it = data.find(key);
    if (it == data.end() || !it->is_array() || it->size() != 3) {
        return fallback;
    }
    return glm::vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

// Stricter than Vec3, which tests only the array's length: the validator uses this one to refuse a
// malformed vector with a message instead of letting it turn into the fallback unnoticed.
bool IsVec3(const platform::Json& v) {
    return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() &&
           v[2].is_number();
}

// Matches the exact EnumName text, case included, against the states listed here. A state missing
// from the list is refused in the exhaust rates, so a new CarState has to be added here as well.
// On failure out keeps its old value.
bool ParseState(const std::string& name, CarState& out) {
    for (CarState state : {CarState::Idle, CarState::Forward, CarState::Back,
                           CarState::WaitingForTraffic, CarState::InQueue, CarState::InPark}) {
        if (EnumName(state) == name) {
            out = state;
            return true;
        }
    }
    return false;
}

// The position is relative to the parent, so a part under the body moves along with it.
platform::GameObject* Child(platform::GameObject& parent, const std::string& name,
                            glm::vec3 localPosition) {
    platform::GameObject* child = parent.GetScene().CreateObject(name, &parent);
    child->SetLocalPosition(localPosition);
    return child;
}

}  // namespace

void BuildVehicle(platform::GameObject& root, const platform::Json& data) {
    root.SetTag("vehicle");
    auto* vehicle = root.AddComponent<Vehicle>();
    // Each value falls back to what the component already holds, so a key left out of the file
    // keeps the default from Vehicle itself, and defaults are not repeated here.
    vehicle->carLength = data.value("carLength", vehicle->carLength);
    vehicle->visibilityDistance = data.value("visibilityDistance", vehicle->visibilityDistance);
    vehicle->maxSteeringAngle = data.value("maxSteeringAngle", vehicle->maxSteeringAngle);
    vehicle->steeringSpeed = data.value("steeringSpeed", vehicle->steeringSpeed);
    vehicle->m_obstacleHalfExtents =
        Vec3(data, "footprintHalfExtents", vehicle->m_obstacleHalfExtents);
    root.AddComponent<VehicleVfxController>();
    // Stays empty here; the model's parts are built by BuildVehicleModel on an object of its own.
    vehicle->_modelParent = Child(root, "model", glm::vec3(0.0f));
    vehicle->_bubblePosition = Child(root, "bubble", Vec3(data, "bubbleOffset", {0, 2.4f, 0}));
    platform::GameObject* sleep = Child(root, "sleep", Vec3(data, "sleepOffset", {0, 1.8f, 0}));
    sleep->SetTag("sleep_particle");
    sleep->AddComponent<platform::ParticleEmitter>()->playOnAwake = true;
    // Switched off from the start, so a new vehicle shows no sleep particles until the object kept
    // in m_sleepParticle is made active.
    sleep->SetActive(false);
    vehicle->m_sleepParticle = sleep;
}

void BuildVehicleModel(platform::GameObject& root, const platform::Json& data) {
    root.SetTag(data.value("name", std::string("vehicle_model")));
    auto* locator = root.AddComponent<vehicle_looks::VehiclePartLocator>();
    // The body holds every part but the wheels, so it can sway and bounce on its wheels.
    platform::GameObject* body = Child(root, "body", glm::vec3(0.0f));
    // This loop has to run before the wheel setup below, which looks the parts up in the locator
    // filled here.
    for (const auto& entry : data.value("parts", platform::Json::array())) {
        vehicle_looks::CarPart part{};
        if (!vehicle_looks::ParseEnum(entry.value("part", std::string()), part)) {
            continue;  // ValidateVehicleLooks reports these before anything is registered
        }
        const bool wheel =
            part == vehicle_looks::CarPart::WheelFR || part == vehicle_looks::CarPart::WheelFL ||
            part == vehicle_looks::CarPart::WheelRR || part == vehicle_looks::CarPart::WheelRL;
        // The body sits at the root's origin, so when the model is built, positions of wheels and
        // of body parts count from the same point although their parents differ.
        platform::GameObject* object =
            Child(wheel ? root : *body, std::string(vehicle_looks::EnumName(part)),
                  Vec3(entry, "position", {}));
        // The cast relies on the validator's range of 1 to kMaxMeshSlots; a negative count would
        // wrap round to a huge size. Without the key a part has one slot.
        object->AddComponent<vehicle_looks::VehiclePart>(
            part, static_cast<size_t>(entry.value("meshSlots", 1)));
        object->SetActive(entry.value("active", true));
        // Parts that start switched off are entered too, so they can still be found through the
        // locator.
        locator->Add(part, object);
    }
    auto* parts = root.AddComponent<vehicle_looks::CarPartController>();
    parts->m_partLocator = locator;
    root.AddComponent<VehicleColorRandomizer>();

    auto* wheels = root.AddComponent<vehicle_looks::VehicleWheelController>();
    wheels->m_rotateSpeed = data.value("wheelRotateSpeed", wheels->m_rotateSpeed);
    for (const auto& entry : data.value("wheels", platform::Json::array())) {
        vehicle_looks::CarPart part{};
        if (vehicle_looks::ParseEnum(entry.value("part", std::string()), part)) {
            // The transform comes from the locator, which is why the validator demands that a
            // wheel entry names a part listed in the same model.
            wheels->m_wheels.push_back(vehicle_looks::VehicleWheelController::Wheel{
                locator->GetTransform(part), entry.value("steering", false), 0.0f});
        }
    }

    // One animator serves both controllers: the animation controller and the body sway get the
    // same pointer, so their parameters live in a single place.
    auto* animator = root.AddComponent<platform::Animator>();
    root.AddComponent<VehicleAnimationController>()->m_animator = animator;
    auto* juice = root.AddComponent<CarJuiceAnimationController>();
    juice->m_animator = animator;
    juice->m_accelerateParameter = data.value("accelerateTrigger", std::string("Accelerate"));
    juice->m_decelerateParameter = data.value("decelerateTrigger", std::string("Decelerate"));

    // A model without an "exhaust" entry still gets the object, emitter and controller, at the
    // default position and with no rates per state.
    const platform::Json exhaustData = data.value("exhaust", platform::Json::object());
    platform::GameObject* exhaustObject =
        Child(root, "exhaust", Vec3(exhaustData, "position", {0, 0.3f, -1.8f}));
    exhaustObject->SetTag("exhaust_particle");
    auto* particles = exhaustObject->AddComponent<platform::ParticleEmitter>();
    particles->playOnAwake = true;
    auto* exhaust = root.AddComponent<VehicleExhaustController>();
    exhaust->m_exhaustParticle = particles;
    for (const auto& entry : exhaustData.value("rates", platform::Json::array())) {
        CarState state{};
        if (ParseState(entry.value("state", std::string()), state)) {
            exhaust->m_stateEmissionPairs.push_back({state, entry.value("rate", 0.0f)});
        }
    }
    // The starting rate is that of the first listed entry, whatever its state: with Idle at 4
    // listed first, the emitter starts at 4. Reordering the rates in the file therefore changes
    // how a new model begins. With no rates the emitter's own setting stays.
    if (!exhaust->m_stateEmissionPairs.empty()) {
        particles->SetRateOverTime(exhaust->m_stateEmissionPairs.front().m_emissionRate);
    }
}

// Stops at the first problem and returns it, so a file with several faults shows them one at a
// time. Element paths count from zero: a repeated part in the second model reads
// "models[1].parts[2].part: listed twice".
std::string ValidateVehicleLooks(const platform::Json& looks, const std::string& source) {
    auto fail = [&](const std::string& element, const std::string& problem) {
        return source + ": " + element + ": " + problem;
    };
    if (!looks.is_object()) {
        return fail("looks", "expected an object");
    }
    // The vehicle entry may be absent, since BuildVehicle has a default for each of its keys. The
    // models list below is required, though it may be empty.
    const platform::Json vehicle = looks.value("vehicle", platform::Json::object());
    if (!vehicle.is_object()) {
        return fail("vehicle", "expected an object");
    }
    for (const char* key :
         {"carLength", "visibilityDistance", "maxSteeringAngle", "steeringSpeed"}) {
        if (vehicle.contains(key) && !vehicle.at(key).is_number()) {
            return fail(std::string("vehicle.") + key, "expected a number");
        }
    }
    for (const char* key : {"footprintHalfExtents", "bubbleOffset", "sleepOffset"}) {
        if (vehicle.contains(key) && !IsVec3(vehicle.at(key))) {
            return fail(std::string("vehicle.") + key, "expected [x, y, z]");
        }
    }
    auto models = looks.find("models");
    if (models == looks.end() || !models->is_array()) {
        return fail("models", "expected a list of model templates");
    }
    // Model names become template names at registration, so two models sharing one would compete
    // for the same template.
    std::set<std::string> names;
    for (size_t i = 0; i < models->size(); ++i) {
        const platform::Json& model = (*models)[i];
        std::string at = "models[" + std::to_string(i) + "]";
        if (!model.is_object() || !model.contains("name") || !model.at("name").is_string()) {
            return fail(at + ".name", "expected a template name");
        }
        if (!names.insert(model.at("name").get<std::string>()).second) {
            return fail(at + ".name", "used by an earlier model");
        }
        // Gathers this model's parts for two checks: a part listed twice here, and further down a
        // wheel that names a part the model lacks. The parts must be read before the wheels for
        // that reason.
        std::set<vehicle_looks::CarPart> parts;
        const platform::Json partList = model.value("parts", platform::Json::array());
        for (size_t p = 0; p < partList.size(); ++p) {
            std::string pat = at + ".parts[" + std::to_string(p) + "]";
            vehicle_looks::CarPart part{};
            // The object test comes first because value() throws on JSON that is not an object. A
            // missing "part" becomes an empty string, which then goes through the same name check.
            if (!partList[p].is_object() ||
                !vehicle_looks::ParseEnum(partList[p].value("part", std::string()), part)) {
                return fail(pat + ".part", "unknown part");
            }
            if (!parts.insert(part).second) {
                return fail(pat + ".part", "listed twice");
            }
            if (partList[p].contains("position") && !IsVec3(partList[p].at("position"))) {
                return fail(pat + ".position", "expected [x, y, z]");
            }
            if (auto slots = partList[p].find("meshSlots"); slots != partList[p].end()) {
                // An empty result means the value cannot be taken as an int, so it is refused
                // together with counts outside the range, such as 0 or 65.
                const std::optional<int> count = platform::JsonToInt(*slots);
                if (!count || *count < 1 || *count > kMaxMeshSlots) {
                    return fail(pat + ".meshSlots", "must be a whole number from 1 to " +
                                                        std::to_string(kMaxMeshSlots));
                }
            }
        }
        const platform::Json wheelList = model.value("wheels", platform::Json::array());
        for (size_t w = 0; w < wheelList.size(); ++w) {
            vehicle_looks::CarPart part{};
            if (!wheelList[w].is_object() ||
                !vehicle_looks::ParseEnum(wheelList[w].value("part", std::string()), part) ||
                parts.count(part) == 0) {
                return fail(at + ".wheels[" + std::to_string(w) + "].part",
                            "must name a part of the model");
            }
        }
        const platform::Json rates = model.value("exhaust", platform::Json::object())
                                         .value("rates", platform::Json::array());
        for (size_t r = 0; r < rates.size(); ++r) {
            CarState state{};
            // A missing rate is read as a null value, which is not a number, so leaving the key
            // out fails just as text would.
            if (!rates[r].is_object() ||
                !ParseState(rates[r].value("state", std::string()), state) ||
                !rates[r].value("rate", platform::Json()).is_number()) {
                return fail(at + ".exhaust.rates[" + std::to_string(r) + "]",
                            "expected a state name and a rate");
            }
        }
    }
    return "";
}

bool RegisterVehicleTemplates(platform::Scene& scene, const platform::Json& looks,
                              const std::string& source,
                              std::shared_ptr<const vehicle_looks::ServiceEffectData> effects) {
    // Checked in full before the first Register call, so a bad last model cannot leave the scene
    // with half of the file's templates.
    std::string problem = ValidateVehicleLooks(looks, source);
    if (!problem.empty()) {
        platform::Log::Error(problem);
        return false;
    }
    scene.Templates().Register(kVehicleTemplate, BuildVehicle,
                               looks.value("vehicle", platform::Json::object()));
    for (const auto& model : looks.at("models")) {
        scene.Templates().Register(
            model.at("name").get<std::string>(),
            [effects](platform::GameObject& root, const platform::Json& data) {
                // The model is built first, so its parts already exist when the service effects
                // are added to the root.
                BuildVehicleModel(root, data);
                // The effects are looks: only a scene that is drawn carries them.
                if (effects && root.GetScene().IsPresentationAttached()) {
                    vehicle_looks::AddServiceEffects(root, *effects);
                }
            },
            model);
    }
    // The passing traffic makes its cars from the vehicle template.
    if (scene.GetService<traffic::IPassingCars>() == nullptr) {
        scene.Services().Own<traffic::IPassingCars>(
            std::make_unique<parking::PassingCarMaker>(scene));
    }
    return true;
}

bool RegisterVehicleTemplates(platform::Scene& scene, const platform::Resources& resources,
                              const std::string& name) {
    std::string error;
    std::optional<platform::Json> looks = resources.LoadJson(name, &error);
    if (!looks) {
        // An empty error text is taken to mean that the resource was not found; otherwise the
        // loader's own message is logged.
        platform::Log::Error(error.empty() ? name + ": no such data resource" : error);
        return false;
    }
    auto effects = std::make_shared<vehicle_looks::ServiceEffectData>();
    if (!vehicle_looks::LoadServiceEffectData(resources, *effects, error)) {
        platform::Log::Error(error + "; vehicles show no service effects.");
        // Unlike a bad look file, failing effects do not stop the registration. Dropping the
        // pointer discards whatever was loaded so far, and the null makes the model templates skip
        // the effects.
        effects.reset();
    }
    return RegisterVehicleTemplates(scene, *looks, name, std::move(effects));
}

}  // namespace carlot::game

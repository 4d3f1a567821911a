/*
 * Builds the object trees of a lot in code and registers them by name with the scene's templates.
 * RegisterLotTemplates registers the actors first, then one run template for each listed run whose
 * layout loads. Registering a run builds nothing yet: BuildRun does the work when the template is
 * used, on the root object it is handed. It makes the stations through BuildLotArea and BuildSlot,
 * points their components at the children just created, and gives the handlers to the
 * HandlerGenerator.
 */
#include "game/lot_templates.h"

#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "clientsystem/handler_parent.h"
#include "clientsystem/sprite_edge_calculator.h"
#include "foundation/singletons.h"
#include "gameplay/run.h"
#include "gameplay/run_asset_data.h"
#include "parking/click_listener.h"
#include "parking/client_with_car_generator.h"
#include "parking/driver.h"
#include "parking/generic_handler.h"
#include "parking/handler_box.h"
#include "parking/handler_generator.h"
#include "parking/manufacturer.h"
#include "parking/manufacturer_generator.h"
#include "parking/middleman_generator.h"
#include "parking/request_receiver.h"
#include "parking/simple_agent.h"
#include "parking/vehicle_client.h"
#include "parking/visual_updaters.h"
#include "platform/log.h"
#include "platform/navigation.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "traffic/idle_traffic_controller.h"
#include "traffic/traffic_manager.h"

namespace carlot::game {

using parking::HandlerPair;

using parking::BoxMaterial;
using parking::ClickListener;
using parking::ClientWithCarGenerator;
using parking::Driver;
using parking::GenericHandler;
using parking::HandlerBox;
using parking::HandlerGenerator;
using parking::LoadLotLayout;
using parking::LotLayout;
using parking::LotSlot;
using parking::LotStation;
using parking::LotVisualUpdater;
using parking::Manufacturer;
using parking::ManufacturerGenerator;
using parking::MiddlemanGenerator;
using parking::ParkHandler;
using parking::RequestReceiver;
using parking::SimpleAgent;
using parking::UnitVisualUpdater;
using parking::VehicleClient;

namespace {

// A turn about y: 90 degrees takes +z to +x, the same sense as the yaw in the scenery.
glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

/* A child placed at a world point. */
platform::GameObject* PlacedChild(platform::Scene& scene, platform::GameObject& parent,
                                  const std::string& name, const glm::vec3& position,
                                  float yaw = 0.0f) {
    // Position and yaw are the world's, whatever the parent's pose. The parent must already stand
    // in its place, because moving it afterwards would take the child along.
    platform::GameObject* child = scene.CreateObject(name, &parent);
    child->SetPosition(position);
    child->SetRotation(Yaw(yaw));
    return child;
}

platform::GameObject* TaggedChild(platform::Scene& scene, platform::GameObject& parent,
                                  const std::string& name, const std::string& tag) {
    // Left at the parent's origin; callers shift it with SetLocalPosition, in the parent's frame,
    // unlike the world points of PlacedChild.
    platform::GameObject* child = scene.CreateObject(name, &parent);
    child->SetTag(tag);
    return child;
}

clientsystem::handlerParent* BuildLotArea(platform::Scene& scene, platform::GameObject& root,
                                          const LotStation& station) {
    const std::string type(EnumName(station.requestType));
    platform::GameObject* lot =
        PlacedChild(scene, root, "lot_" + type, station.area.position, station.area.yaw);
    auto* area = lot->AddComponent<clientsystem::handlerParent>();
    area->m_requestType = station.requestType;
    area->m_lockedState = TaggedChild(scene, *lot, "locked", "lock_sign");
    platform::GameObject* header = TaggedChild(scene, *lot, "header", "lot_header");
    // In the middle of the side towards the area's own +z: a station 8 m deep has its header 4 m
    // from the centre, just above the floor.
    header->SetLocalPosition(glm::vec3(0.0f, 0.1f, station.size.y * 0.5f));
    area->m_lotHeader = header;
    platform::GameObject* icon = TaggedChild(scene, *lot, "icon", "lot_icon");
    icon->SetLocalPosition(glm::vec3(0.0f, 3.0f, 0.0f));
    area->m_lotIcon = icon;
    platform::GameObject* upgrade = TaggedChild(scene, *lot, "upgrade_marker", "upgrade_marker");
    upgrade->SetLocalPosition(glm::vec3(0.0f, 4.5f, 0.0f));
    // The upgrade and unlock markers start inactive; the lock sign, header and icon are left as
    // they were created.
    upgrade->SetActive(false);
    area->m_upgradeNotification = upgrade;
    platform::GameObject* unlock = TaggedChild(scene, *lot, "unlock_marker", "unlock_marker");
    unlock->SetActive(false);
    area->m_lockNotification = unlock;
    // The floor sprite lies flat: its local y runs along the world's +z.
    platform::GameObject* floor = TaggedChild(scene, *lot, "floor", "lot_floor");
    floor->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
    auto* edges = floor->AddComponent<clientsystem::SpriteEdgeCalculator>();
    edges->spriteSize = station.size;
    area->m_edgeCalculator = edges;
    auto* looks = lot->AddComponent<LotVisualUpdater>();
    looks->m_handlerParent = area;
    looks->m_iconRenderer = icon;
    looks->m_headerFilter = header;
    return area;
}

// Makes one slot, standing where its car stands. A Park station gets a ParkHandler, any other a
// GenericHandler with its unit header and, if the layout has one, a tip point. The fields set
// after the branch belong to the shared Handler base, so they apply to both kinds.
clientsystem::Handler* BuildSlot(platform::Scene& scene, platform::GameObject& lot,
                                 const LotStation& station, const LotSlot& slot, size_t index) {
    platform::GameObject* object = PlacedChild(scene, lot, "slot_" + std::to_string(index),
                                               slot.vehicleTarget.position, slot.vehicleTarget.yaw);
    clientsystem::Handler* handler = nullptr;
    if (station.requestType == RequestType::Park) {
        auto* park = object->AddComponent<ParkHandler>();
        park->m_isNeedWorker = station.needWorker;
        handler = park;
    } else {
        auto* generic = object->AddComponent<GenericHandler>();
        generic->_needWorker = station.needWorker;
        if (slot.tipPoint) {
            generic->m_tipPoint = PlacedChild(scene, *object, "tip_point", *slot.tipPoint);
        }
        platform::GameObject* unitHeader = scene.CreateObject("unit_header", object);
        unitHeader->SetLocalPosition(glm::vec3(0.0f, 2.5f, 0.0f));
        auto* unit = object->AddComponent<UnitVisualUpdater>();
        unit->m_genericHandler = generic;
        unit->m_unitHeaderParent = unitHeader;
        handler = generic;
    }
    handler->m_requestType = station.requestType;
    handler->m_clientType = station.clientType;
    // LotPresenter draws the car wash's brushes in this object's frame, and only while it is
    // active, so its pose decides where they turn. The tag keeps the enum's own spelling, while
    // the palette slots of the pads are in lower case.
    handler->activePart = TaggedChild(scene, *object, "active_part",
                                      "station_" + std::string(EnumName(station.requestType)));
    handler->m_vehicleTargetPoint = PlacedChild(
        scene, *object, "vehicle_target", slot.vehicleTarget.position, slot.vehicleTarget.yaw);
    // A slot without a look point is reported by the slot itself when it wakes.
    if (slot.vehicleLook) {
        handler->m_vehicleLookPoint =
            PlacedChild(scene, *object, "vehicle_look", *slot.vehicleLook);
    }
    // Optional, like the look point: without a worker place in the layout no child is made and the
    // pointer keeps its default.
    if (slot.workerTarget) {
        handler->m_workerTargetPoint = PlacedChild(
            scene, *object, "worker_target", slot.workerTarget->position, slot.workerTarget->yaw);
    }
    return handler;
}

// Fills the root object of a run. A station without slots, a missing road file or a missing
// walkable area is logged and does not undo what has been built, so the run object still comes out
// of a layout with such holes.
void BuildRun(platform::GameObject& root, const LotLayout& layout,
              const LotTemplateOptions& options) {
    platform::Scene& scene = root.GetScene();
    root.AddComponent<gameplay::Run>();

    // Where clients appear, queue and leave.
    platform::GameObject* spawn = PlacedChild(
        scene, root, "client_spawn", layout.clientSpawnPoint.position, layout.clientSpawnPoint.yaw);
    platform::GameObject* queue = PlacedChild(
        scene, root, "client_queue", layout.clientQueuePoint.position, layout.clientQueuePoint.yaw);
    platform::GameObject* exit = PlacedChild(
        scene, root, "client_exit", layout.clientExitPoint.position, layout.clientExitPoint.yaw);
    if (options.addClientGenerator) {
        // The replacement gets only the root and the layout. The spawn, queue and exit objects
        // already exist as children of the root, but connecting them is left to it.
        options.addClientGenerator(root, layout);
    } else {
        auto* clients = root.AddComponent<ClientWithCarGenerator>();
        clients->clientSpawnPoint = spawn;
        clients->clientQueuePoint = queue;
        clients->clientExitPoint = exit;
    }

    // Stations, their lots and their slots.
    auto* slots = root.AddComponent<HandlerGenerator>();
    for (const LotStation& station : layout.stations) {
        clientsystem::handlerParent* area = BuildLotArea(scene, root, station);
        HandlerPair pair;
        pair.type = station.requestType;
        pair.overrideOrder = station.overrideOrder;
        pair.handlerParent = area;
        if (station.slots.empty()) {
            // Only logged: the pair is still added below, with an empty list of handlers.
            platform::Log::Error("The layout of " + layout.runId + " gives the station " +
                                 std::string(EnumName(station.requestType)) + " no slot.");
        }
        for (size_t i = 0; i < station.slots.size(); ++i) {
            // The index gives the slot its name, slot_0, slot_1 and so on, and the handlers keep
            // the order of the layout.
            pair.handlers.emplace_back(
                BuildSlot(scene, area->GetGameObject(), station, station.slots[i], i));
        }
        slots->m_handlers.push_back(std::move(pair));
    }

    // The roads of this lot, on the run object so the active run's network is the one found.
    auto* traffic = root.AddComponent<traffic::TrafficManager>();
    // The manager is added either way, and LotPresenter looks for it on this object to paint the
    // ways. This option decides only whether a network is loaded into it and whether passing cars
    // are added.
    if (options.loadRoads) {
        const platform::Resources& resources = foundation::DataAssetResources(root.GetScene());
        const std::string roads = RoadsName(layout.runId);
        if (resources.Exists(roads)) {
            traffic->LoadNetwork(resources, roads);
        } else {
            platform::Log::Error("The run " + layout.runId + " has no road network (" + roads +
                                 "); its vehicles find no route.");
        }
    }

    // Passing cars on the road beside the lot.
    if (options.loadRoads) {
        root.AddComponent<traffic::IdleTrafficController>();
    }

    root.AddComponent<ManufacturerGenerator>();
    auto* receivers = root.AddComponent<MiddlemanGenerator>();
    platform::GameObject* gathering = PlacedChild(
        scene, root, "gathering", layout.gatheringPoint.position, layout.gatheringPoint.yaw);
    gathering->SetLocalScale(glm::vec3(layout.gatheringScale));
    receivers->m_gatheringPos = gathering;

    // The walkable surface of this lot.
    if (!layout.navigation.is_object() || layout.navigation.empty()) {
        platform::Log::Error("The layout of " + layout.runId +
                             " has no walkable area; workers glide.");
        return;
    }
    // Both failures of the walkable area leave BuildRun, so a step added at the end would be
    // skipped for such a layout. New steps belong before the navigation check.
    std::string error;
    std::optional<platform::NavigationArea> area =
        platform::NavigationArea::FromJson(layout.navigation, error);
    if (!area) {
        platform::Log::Error("The walkable area of " + layout.runId + " is unusable: " + error);
        return;
    }
    // The scene's services take ownership of the area, so it does not hang on the run's root
    // object, and it is looked up by its type.
    scene.Services().Own<platform::NavigationArea>(
        std::make_unique<platform::NavigationArea>(std::move(*area)));
}

}  // namespace

// The fallback name, used by RegisterRunTemplate when it is given none.
std::string RunTemplateName(const std::string& runId) {
    return "run_" + runId;
}

std::string RoadsName(const std::string& runId) {
    return "runs/" + runId + "/roads.json";
}

// Each function fills the root it is handed and captures nothing, so one template can serve any
// number of actors. Positions inside are local to that root, which the templates themselves do not
// place.
void RegisterActorTemplates(platform::Scene& scene) {
    platform::TemplateRegistry& templates = scene.Templates();
    templates.Register(kReceiverTemplate, [](platform::GameObject& root, const platform::Json&) {
        platform::Scene& s = root.GetScene();
        root.AddComponent<SimpleAgent>();
        auto* receiver = root.AddComponent<RequestReceiver>();
        platform::GameObject* indicator = TaggedChild(s, root, "indicator", "free_indicator");
        indicator->SetLocalPosition(glm::vec3(0.0f, 2.2f, 0.0f));
        indicator->AddComponent<platform::ParticleEmitter>()->playOnAwake = true;
        receiver->m_particle = indicator;
        receiver->m_bodyFilter = TaggedChild(s, root, "body", "receiver_body");
        receiver->m_hatFilter = TaggedChild(s, root, "hat", "receiver_hat");
    });
    templates.Register(kManufacturerTemplate,
                       [](platform::GameObject& root, const platform::Json&) {
                           root.AddComponent<SimpleAgent>();
                           root.AddComponent<Manufacturer>();
                           TaggedChild(root.GetScene(), root, "body", "worker_body");
                       });
    templates.Register(kClientTemplate, [](platform::GameObject& root, const platform::Json&) {
        root.AddComponent<SimpleAgent>();
        // Person and car client share one root: Driver is given the human child, while
        // VehicleClient gets no pointer here.
        auto* driver = root.AddComponent<Driver>();
        driver->m_human = TaggedChild(root.GetScene(), root, "human", "client_human");
        root.AddComponent<VehicleClient>();
    });
    templates.Register(kUnlockBoxTemplate, [](platform::GameObject& root, const platform::Json&) {
        platform::Scene& s = root.GetScene();
        platform::GameObject* body = TaggedChild(s, root, "box", "gift_box");
        // Listener and collider sit together on the box's body, a child of the root, while
        // HandlerBox sits on the root and points to that body.
        body->AddComponent<ClickListener>();
        auto* tapArea = body->AddComponent<platform::BoxCollider>();
        tapArea->layer = "GiftBox";
        // A middle at 0.8 with a height of 1.6 puts the tap area from the box's foot up to 1.6 m;
        // it is 2 m wide and deep.
        tapArea->center = glm::vec3(0.0f, 0.8f, 0.0f);
        tapArea->size = glm::vec3(2.0f, 1.6f, 2.0f);
        body->AddComponent<BoxMaterial>();
        platform::GameObject* burst = TaggedChild(s, *body, "burst", "box_burst");
        burst->AddComponent<platform::ParticleEmitter>();
        // The burst starts inactive, unlike the receiver's indicator, whose emitter is set to play
        // as soon as it wakes.
        burst->SetActive(false);
        auto* box = root.AddComponent<HandlerBox>();
        box->m_box = body;
    });
    templates.Register(kUnitHeaderTemplate, [](platform::GameObject& root, const platform::Json&) {
        root.SetTag("unit_header");
    });
}

// Registers a layout under the given name, or under RunTemplateName when the name is empty.
void RegisterRunTemplate(platform::Scene& scene, const LotLayout& layout,
                         const LotTemplateOptions& options, const std::string& templateName) {
    scene.Templates().Register(
        templateName.empty() ? RunTemplateName(layout.runId) : templateName,
        [layout, options](platform::GameObject& root, const platform::Json&) {
            BuildRun(root, layout, options);
        });
}

// Returns the number of runs registered, without the actors. When there is no run list it returns
// 0, although the actor templates are registered by then.
int RegisterLotTemplates(platform::Scene& scene, const platform::Resources& resources,
                         const LotTemplateOptions& options) {
    RegisterActorTemplates(scene);
    const gameplay::RunBaseSo* runs = gameplay::RunBaseSo::Instance();
    if (runs == nullptr) {
        return 0;
    }
    int registered = 0;
    for (const auto& entry : runs->runDict) {
        std::string error;
        std::optional<LotLayout> layout = LoadLotLayout(resources, entry.Key, error);
        if (!layout) {
            platform::Log::Error("No lot for the run " + entry.Key + ": " + error);
            // A layout that fails to load costs only its own run; the loop goes on and the count
            // leaves it out.
            continue;
        }
        if (layout->runId.empty()) {
            // Names are derived from this id later: left empty, the fallback template name would
            // be just "run_" and the road file "runs//roads.json". An id the layout gives itself
            // is kept, even where it differs from the key.
            layout->runId = entry.Key;
        }
        RegisterRunTemplate(scene, *layout, options, entry.Value.levelTemplate);
        ++registered;
    }
    return registered;
}

}  // namespace carlot::game

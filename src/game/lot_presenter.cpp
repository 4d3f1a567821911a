/*
 * Draws the lot of the current run in two ways. AttachPresentation registers the renderer, then
 * creates the sun and a LotPresenter, which adds itself to the renderer's draw sources when it
 * wakes. LateUpdate compares the run and its locked stations with the last ones seen and, on a
 * difference, rebuilds the still scenery and hands it to the renderer. Draw adds the turning
 * brushes of the car wash as separate meshes.
 */
#include "game/lot_presenter.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "clientsystem/handler.h"
#include "clientsystem/handler_factory.h"
#include "clientsystem/handler_parent.h"
#include "game/lot_scenery.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "parking/lot_layout.h"
#include "platform/log.h"
#include "platform/render/render_components.h"
#include "platform/render/renderer.h"
#include "platform/resources.h"
#include "traffic/traffic_manager.h"
#include "traffic/way.h"

namespace carlot::game {

namespace {

/* The stations whose plots look locked. Every plot is drawn from the first frame on, also the
   stations a first run keeps back until the first car is in line: the lot never looks empty. */
std::vector<RequestType> LockedStations(gameplay::Run& run) {
    std::vector<RequestType> locked;
    for (clientsystem::HandlerFactory* factory : run.GetAllHandlerFactories()) {
        if (factory->IsLocked()) {
            locked.push_back(factory->GetCorrespondedRequest());
        }
    }
    return locked;
}

}  // namespace

void LotPresenter::Awake() {
    if (auto* renderer = GetScene().GetService<platform::Renderer>()) {
        renderer->AddDrawSource(this, Life());
    }
}

void LotPresenter::Draw(platform::Renderer& renderer, float deltaTime) {
    auto* gameplay = gameplay::GameplayManager::TryInstance(GetScene());
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (run != nullptr) {
        // One clock for the whole lot, so the brushes of all busy slots turn in step.
        _spin += deltaTime;
        DrawStationParts(*run, renderer);
    }
}

void LotPresenter::LateUpdate() {
    auto* renderer = GetScene().GetService<platform::Renderer>();
    auto* gameplay = gameplay::GameplayManager::TryInstance(GetScene());
    gameplay::Run* run = gameplay != nullptr ? gameplay->CurrentRunInstance() : nullptr;
    if (renderer == nullptr || run == nullptr) {
        return;
    }
    // The plots change rarely: a look at them ten times a second is enough.
    if (_run.Get() == run && GetScene().GetTime().frameCount % 6 != 0) {
        return;
    }
    std::vector<RequestType> locked = LockedStations(*run);
    if (_run.Get() != run || locked != _locked) {
        BuildScenery(*run, *renderer, locked);
        // Recorded even when BuildScenery gave up, so a layout that fails to load is logged once,
        // not at each look, and is tried again only when the run or the locks change.
        _run = run;
        _locked = std::move(locked);
    }
}

void LotPresenter::BuildScenery(gameplay::Run& run, platform::Renderer& renderer,
                                const std::vector<RequestType>& locked) {
    const platform::Resources* resources = GetScene().GetService<platform::Resources>();
    auto* gameplay = gameplay::GameplayManager::TryInstance(GetScene());
    if (resources == nullptr || gameplay == nullptr) {
        return;
    }
    std::string error;
    std::optional<parking::LotLayout> layout =
        parking::LoadLotLayout(*resources, gameplay->GetRunId(), error);
    if (!layout) {
        platform::Log::Error("The lot of " + gameplay->GetRunId() + " cannot be drawn: " + error);
        // Without this the scenery of the lot shown before would stay under the new run.
        renderer.ClearScenery();
        return;
    }
    std::vector<SceneryRoad> roads;
    if (auto* traffic = run.GetGameObject().GetComponent<traffic::TrafficManager>()) {
        for (const auto& way : traffic->Ways()) {
            roads.push_back(
                SceneryRoad{way->StartPoint(), way->EndPoint(), way->Width(), way->roadType});
        }
    }
    LotSceneryMeshes scenery =
        BuildLotScenery(*layout, roads, renderer.Models(), ScenerySeed(gameplay->GetRunId()));
    // Must come before SetScenery: the pads are appended to the ground mesh, so a station that
    // unlocks means building the whole mesh again.
    PaintStationPads(scenery.ground, *layout, locked, renderer.Models());
    renderer.SetScenery(scenery.ground, scenery.casters);
    ++_builds;
}

void LotPresenter::DrawStationParts(gameplay::Run& run, platform::Renderer& renderer) {
    const platform::ModelLibrary& models = renderer.Models();
    static const char* const kBrushes[] = {"brush_left", "brush_right", "brush_top"};
    clientsystem::HandlerFactory* wash = run.GetHandlerFactory(RequestType::Washing);
    if (wash == nullptr) {
        return;
    }
    for (clientsystem::Handler* slot : wash->GetAllHandler()) {
        platform::GameObject* part = slot->activePart.Get();
        if (part == nullptr || !part->IsActiveInHierarchy()) {
            continue;
        }
        const glm::mat4 frame = part->LocalToWorld();
        // 9 radians a second, about 1.4 turns. The brushes of an idle slot go straight back to
        // angle 0.
        const float angle = slot->IsBusy() ? _spin * 9.0f : 0.0f;
        for (const char* brush : kBrushes) {
            const std::optional<glm::vec3> pivot = models.Pivot("car_wash", brush);
            if (!pivot) {
                continue;
            }
            const bool top = std::string(brush) == "brush_top";
            const float turn = std::string(brush) == "brush_left" ? angle : -angle;
            // Read from the right: the mesh turns about its own origin, moves to the pivot inside
            // the part, then follows the part into the world. The top brush turns about x, the
            // upright ones about y.
            const glm::mat4 world = glm::rotate(glm::translate(frame, *pivot), turn,
                                                top ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0));
            renderer.DrawMesh(models.Resolve(std::string("car_wash_") + brush), world);
        }
    }
}

void AttachPresentation(platform::Scene& scene, platform::Renderer& renderer) {
    // Set before the presenter is created, because its Awake looks the renderer up to register as
    // a draw source.
    scene.Services().Set<platform::Renderer>(&renderer);
    scene.SetPresentationAttached(true);
    platform::GameObject* sun = scene.CreateObject("Sun");
    // From the upper left behind the camera, so shadows fall to the lower right and away.
    sun->SetRotation(
        glm::quatLookAt(glm::normalize(glm::vec3(0.45f, -0.8f, 0.55f)), glm::vec3(0, 1, 0)) *
        glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    auto* light = sun->AddComponent<platform::DirectionalLight>();
    light->color = glm::vec3(1.0f, 0.95f, 0.86f);
    light->intensity = 0.82f;
    light->skyColor = glm::vec3(0.47f, 0.50f, 0.58f);
    light->groundColor = glm::vec3(0.32f, 0.30f, 0.27f);
    light->shadowStrength = 0.55f;
    scene.CreateObject("LotPresenter")->AddComponent<LotPresenter>();
}

}  // namespace carlot::game

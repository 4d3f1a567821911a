/*
 * Decides which vehicle comes next and which request it brings. GetNextClient turns the stations
 * into candidates with their durations and handler counts, then makes two weighted draws from the
 * scene's random source: the vehicle by the run's weights, the station by its score. A score
 * compares a candidate with totals over the whole candidate list, so the list and the totals must
 * come from the same Candidates call. Init supplies the stations, the spawn point and the score
 * weights that this uses.
 */
#include "gameplay/client_selector.h"
#include "remote/invariant_text.h"

#include <algorithm>
#include <sstream>

#include <glm/geometric.hpp>

#include "clientsystem/handler_factory.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run_asset_data.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "remote/remote_config_manager.h"

namespace carlot::gameplay {

namespace {

/* The smallest service time and travel time a candidate counts with. */
constexpr float kMinimumDuration = 1e-3f;

}  // namespace

float ClientScoreData::GetScore(const SelectionScoreData& totalData, bool debug,
                                const ScoreWeights& weights) const {
    // A station without handlers scores zero. The early return also keeps the handler share below
    // from dividing by zero when no candidate has any.
    if (Data.HandlerCount == 0) {
        return 0.0f;
    }
    // The total is divided by the station's own time, so quicker stations score higher: times of 2
    // and 8 give a total of 10 and ratios of 5 and 1.25 before weighting. Movement works the same
    // way, while handlers count as a plain share, 1 of 4 giving 0.25.
    const float production =
        totalData.ProductionDuration / Data.ProductionDuration * weights.production;
    const float handler = static_cast<float>(Data.HandlerCount) /
                          static_cast<float>(totalData.HandlerCount) * weights.handler;
    const float movement = totalData.MovementDuration / Data.MovementDuration * weights.movement;
    if (debug) {
        platform::Log::Info(platform::FormatText(
            "{0} => Production : {1} -- Movement : {2} -- Handler : {3}",
            {EnumName(_requestType), remote::FormatInvariantFloat(production),
             remote::FormatInvariantFloat(movement), remote::FormatInvariantFloat(handler)}));
    }
    return production + handler + movement;
}

void ClientSelector::Init(const StationList* factories, const glm::vec3& spawnPos) {
    const remote::RemoteConfigManager& remote = *remote::RemoteConfigManager::Instance();
    _weights.handler = remote.GetFloat(remote::RemoteKey::s_handler_multiplier);
    _weights.production = remote.GetFloat(remote::RemoteKey::s_production_multiplier);
    _weights.movement = remote.GetFloat(remote::RemoteKey::s_movement_multiplier);
    // Only the pointer is kept, so the list must outlive its use here, and stations added to it
    // later are seen by the next choice.
    _factories = factories;
    _spawnPos = spawnPos;
}

std::vector<ClientScoreData> ClientSelector::Candidates(const StationList& factories,
                                                        const glm::vec3& spawnPos, float carSpeed,
                                                        float fixedDeltaTime,
                                                        SelectionScoreData& totals) {
    std::vector<ClientScoreData> candidates;
    totals = SelectionScoreData();
    for (const auto& factory : factories) {
        // Left out of the totals as well as the list, so parking does not shift the other
        // stations' ratios.
        if (factory == nullptr || factory->GetCorrespondedRequest() == RequestType::Park) {
            continue;
        }
        const clientsystem::IStationLevels* upgrades = factory->GetRuntimeUpgradableData();
        const float production = upgrades != nullptr ? upgrades->GetProductionTime() : 0.0f;
        // Travel time in fixed steps: a distance of 10 at speed 5 with a step of 0.02 gives 10 /
        // 0.1 = 100.
        const float movement =
            glm::distance(spawnPos, factory->GetPosition()) / (carSpeed * fixedDeltaTime);
        // The lower limit keeps GetScore from dividing by zero, for instance when a station has no
        // upgrade data or stands on the spawn point.
        SelectionScoreData data(std::max(production, kMinimumDuration),
                                std::max(movement, kMinimumDuration), factory->GetCount());
        totals.ProductionDuration += data.ProductionDuration;
        totals.MovementDuration += data.MovementDuration;
        totals.HandlerCount += data.HandlerCount;
        candidates.emplace_back(data, factory->GetCorrespondedRequest());
    }
    return candidates;
}

size_t ClientSelector::ChooseCandidate(const std::vector<ClientScoreData>& candidates,
                                       const SelectionScoreData& totals, platform::Random& random,
                                       const ScoreWeights& weights) {
    float sum = 0.0f;
    for (const ClientScoreData& candidate : candidates) {
        // Only this pass asks for logging; the second one recomputes the same scores without it,
        // so a candidate is logged once per choice.
        sum += candidate.GetScore(totals, true, weights);
    }
    const float r = random.Range(0.0f, sum);
    float running = 0.0f;
    for (size_t i = 0; i < candidates.size(); ++i) {
        running += candidates[i].GetScore(totals, false, weights);
        // With scores 3 and 1, a draw of 2.5 picks the first and 3.2 the second. The strict
        // comparison means a zero score adds no range to hit.
        if (r < running) {
            return i;
        }
    }
    // Reached when the draw is not below the final sum, as when all scores are zero. The index is
    // valid only for a list that is not empty, which the caller ensures.
    return 0;
}

ClientType ClientSelector::ChooseVehicle(
    const std::vector<foundation::Pair<ClientType, int>>& weights, platform::Random& random) {
    if (weights.empty()) {
        return ClientType::Car;
    }
    int total = 0;
    for (const auto& weight : weights) {
        total += weight.Value;
    }
    // With a total of zero nothing is drawn and a stays 0, which the first entry already meets.
    const int a = total > 0 ? random.Range(0, total) : 0;
    int running = 0;
    for (const auto& weight : weights) {
        running += weight.Value;
        if (running >= a) {
            return weight.Key;
        }
    }
    return weights.back().Key;
}

std::optional<std::pair<ClientType, RequestType>> ClientSelector::GetNextClient() const {
    platform::Scene* scene = platform::Scene::Running();
    if (_factories == nullptr || scene == nullptr) {
        return std::nullopt;
    }
    const GameplayManager* manager = GameplayManager::TryInstance();
    const float carSpeed = manager != nullptr ? manager->GetCarSpeed() : 5.0f;
    SelectionScoreData totals;
    const std::vector<ClientScoreData> candidates =
        Candidates(*_factories, _spawnPos, carSpeed, scene->GetTime().fixedDeltaTime, totals);
    // Returning before either draw leaves the random sequence untouched when there is no station
    // to serve.
    if (candidates.empty()) {
        return std::nullopt;
    }
    const RunAssetData* asset = manager != nullptr ? manager->GetCurrentRunAssetData() : nullptr;
    platform::Random& random = scene->GetRandom();
    // The vehicle is drawn before the station from one shared source; swapping the two would
    // change the results for the same seed. Without run data the empty list yields a Car.
    const ClientType vehicle = ChooseVehicle(
        asset != nullptr ? asset->VehicleWeights : std::vector<foundation::Pair<ClientType, int>>{},
        random);
    const size_t chosen = ChooseCandidate(candidates, totals, random, _weights);
    return std::make_pair(vehicle, candidates[chosen].RequestType());
}

}  // namespace carlot::gameplay

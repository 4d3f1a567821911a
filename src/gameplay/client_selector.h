#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "foundation/game_types.h"
#include "foundation/pair.h"

namespace carlot::platform {
class Random;
}

namespace carlot::clientsystem {
class HandlerFactory;
}

namespace carlot::gameplay {

/* The inputs of one candidate's score, or their totals over all candidates. */
class SelectionScoreData {
public:
    float ProductionDuration = 0.0f;
    float MovementDuration = 0.0f;
    int HandlerCount = 0;

    SelectionScoreData() = default;
    SelectionScoreData(float productionDuration, float movementDuration, int handlerCount)
        : ProductionDuration(productionDuration),
          MovementDuration(movementDuration),
          HandlerCount(handlerCount) {}
};

/* The weights of the three score terms (remote settings). */
struct ScoreWeights {
    float production = 1.0f;
    float handler = 1.0f;
    float movement = 1.0f;
};

/* One candidate station with its score inputs. */
struct ClientScoreData {
    SelectionScoreData Data;

    ClientScoreData(SelectionScoreData data, carlot::RequestType requestType)
        : Data(data), _requestType(requestType) {}

    carlot::RequestType RequestType() const { return _requestType; }
    /* 0 without open slots; otherwise the production, slot-share and movement terms, each
       weighted by its multiplier. With `debug` the three terms are logged. */
    float GetScore(const SelectionScoreData& totalData, bool debug,
                   const ScoreWeights& weights = {}) const;

private:
    carlot::RequestType _requestType;
};

/* Chooses each next client's service and vehicle kind: services weighted towards stations
   that are fast, near the spawn point and own a large share of the open slots; vehicle kinds
   by the run's weights. One per run. */
class ClientSelector {
public:
    using StationList = std::vector<std::unique_ptr<clientsystem::HandlerFactory>>;

    /* Reads the score weights from the remote settings, keeps the run's station list (shared, not
       copied) and the spawn point. */
    void Init(const StationList* factories, const glm::vec3& spawnPos);

    /* The (vehicle kind, service) of the next client. Nothing while the run has no station
       other than parking: no client is made until one exists. */
    std::optional<std::pair<ClientType, RequestType>> GetNextClient() const;

    /* The candidates (every station but parking, in list order) with their score inputs;
       `totals` receives the sums over all of them. Service times and distances are kept above
       a small floor so no term becomes infinite. */
    static std::vector<ClientScoreData> Candidates(const StationList& factories,
                                                   const glm::vec3& spawnPos, float carSpeed,
                                                   float fixedDeltaTime,
                                                   SelectionScoreData& totals);
    /* Index of the candidate drawn with probability proportional to its score (the first when
       every score is 0 or the draw hits the sum). Logs each candidate's terms. */
    static size_t ChooseCandidate(const std::vector<ClientScoreData>& candidates,
                                  const SelectionScoreData& totals, platform::Random& random,
                                  const ScoreWeights& weights = {});
    const ScoreWeights& Weights() const { return _weights; }
    /* A vehicle kind drawn by the weights; `Car` for an empty list. */
    static ClientType ChooseVehicle(const std::vector<foundation::Pair<ClientType, int>>& weights,
                                    platform::Random& random);

private:
    ScoreWeights _weights;
    const StationList* _factories = nullptr;
    glm::vec3 _spawnPos{0.0f};
};

}  // namespace carlot::gameplay

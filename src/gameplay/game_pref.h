#pragma once

#include <optional>
#include <string>
#include <vector>

#include "clientsystem/record_bounds.h"
#include "foundation/game_types.h"
#include "foundation/pair.h"
#include "gameplay/gameplay_data.h"
#include "platform/json.h"

namespace carlot::gameplay {

/* The level a station has reached. */
struct UpgradablePref {
    RequestType requestType = RequestType::None;
    /* Level reached per upgrade kind; kept and stored, read by nothing. */
    std::vector<foundation::Pair<UpgradeType, int>> upgradePrefList;
    /* Index of the station's current upgrade level: the value the run reads. */
    int currentLevel = 0;
};

/* How many service slots of a station exist, and its permanent multipliers. */
struct HandlerPrefData {
    RequestType type = RequestType::None;
    int handlerCount = 0;
    /* Permanent multiplier per upgrade kind; an entry without multipliers has an empty list. */
    std::vector<foundation::Pair<UpgradeType, float>> multiplierList;
};

/* The ids of the completed tasks. */
struct TaskPref {
    std::vector<std::string> CompletedTasks;

    TaskPref() = default;
    explicit TaskPref(std::vector<std::string> completedTasks)
        : CompletedTasks(std::move(completedTasks)) {}
};

/* What the player has achieved in one run. Stored whole as JSON, one key per run; the keys are
   the field names in declaration order. */
struct GamePref {
    int middleManCount = 1;
    float workerWalkingSpeed = 5.0f;
    float carSpeed = 5.0f;
    std::vector<UpgradablePref> upgradablePrefs;
    std::vector<HandlerPrefData> handlerPrefDataList;
    std::vector<foundation::Pair<RequestType, int>> manufacturerCountPairs;
    TaskPref taskPref;
    /* Client capacity: how many clients may be in the lot at once. */
    int clientCount = 1;

    /* An empty record (no stations). */
    GamePref() = default;
    /* The default record of a run: every station at level 0 with no slots and no workers. */
    explicit GamePref(const RunData& runData);

    /* Reads a stored record. Keys the text lacks are taken from `defaults`, and stations of
       `defaults` that the stored lists lack are appended, so a record written before a station
       was added to the run still covers every station. A number that must be an int but is
       written as a real number or lies beyond the int range (1e10, 2.5), or a real number
       beyond the float range, is taken to the nearest value that fits, with one line per change
       added to `repairs`. Nothing (and `error` set) when the text is not valid JSON or a value
       has the wrong type. */
    static std::optional<GamePref> FromStoredText(const std::string& text, const GamePref& defaults,
                                                  std::string* error = nullptr,
                                                  std::vector<std::string>* repairs = nullptr);

    /* Brings the record within what `run` can play: station levels within the run's tables,
       counts, speeds and multipliers within `clientsystem::RecordBounds`, and entries of
       station or bonus kinds that do not exist dropped. Returns one line per change; none for a
       sound record. */
    std::vector<std::string> Repair(const RunData& run);
};

CARLOT_JSON_RECORD(UpgradablePref, requestType, upgradePrefList, currentLevel)
CARLOT_JSON_RECORD(HandlerPrefData, type, handlerCount, multiplierList)
CARLOT_JSON_RECORD(TaskPref, CompletedTasks)
CARLOT_JSON_RECORD(GamePref, middleManCount, workerWalkingSpeed, carSpeed, upgradablePrefs,
                   handlerPrefDataList, manufacturerCountPairs, taskPref, clientCount)

/* Records without fields; `OuterRun` is the value type of the run asset table's outer-run
   list. */
struct RunPref {};
struct OuterRun {};

inline void to_json(platform::Json& json, const RunPref&) {
    json = platform::Json::object();
}
inline void from_json(const platform::Json&, RunPref&) {}
inline void to_json(platform::Json& json, const OuterRun&) {
    json = platform::Json::object();
}
inline void from_json(const platform::Json&, OuterRun&) {}

}  // namespace carlot::gameplay

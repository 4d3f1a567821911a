/*
 * Builds a run's default progress record, reads a stored one from JSON text and brings a record
 * within what the run can play. FromStoredText parses the text, fits its numbers to the field
 * types, lays it over the defaults and appends the stations that the stored lists lack. It looks
 * at types only; limits that depend on the game, such as the last upgrade level, are left to
 * Repair. A caller that wants a playable record therefore runs FromStoredText first and Repair on
 * its result, and both describe their changes as lines of text.
 */
#include "gameplay/game_pref.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

namespace carlot::gameplay {

// Adds one entry per station to each of three lists, in the order of the run's station list.
// Fields not set here keep their declared defaults, such as a client capacity of 1.
GamePref::GamePref(const RunData& runData) {
    for (const UpgradableData& station : runData.upgradableDataList) {
        UpgradablePref levels;
        levels.requestType = station.requestType;
        levels.currentLevel = 0;
        for (const UpgradeLevelData& level : station.upgradeLevelDataList) {
            for (const foundation::Pair<UpgradeType, float>& yield : level.yields) {
                // One entry is added per yield of each level, so a kind that two levels yield
                // appears twice.
                levels.upgradePrefList.emplace_back(yield.Key, 0);
            }
        }
        upgradablePrefs.push_back(std::move(levels));

        HandlerPrefData handlers;
        handlers.type = station.requestType;
        handlers.handlerCount = 0;
        // A factor of 1 leaves a product unchanged, so a new station starts without a bonus.
        handlers.multiplierList = {{UpgradeType::IncreasePrize, 1.0f},
                                   {UpgradeType::DecreaseCooldown, 1.0f}};
        handlerPrefDataList.push_back(std::move(handlers));

        manufacturerCountPairs.emplace_back(station.requestType, 0);
    }
}

namespace {

/* Appends the entries of `defaults` whose station `stored` has no entry for. */
template <class T, class TypeOf>
void AppendMissingStations(std::vector<T>& stored, const std::vector<T>& defaults, TypeOf typeOf) {
    // Presence is tested against the growing list, so a station repeated in `defaults` is appended
    // once. Stored entries keep their values and places, and the new ones follow in the order of
    // `defaults`.
    for (const T& entry : defaults) {
        const bool present = std::any_of(stored.begin(), stored.end(),
                                         [&](const T& s) { return typeOf(s) == typeOf(entry); });
        if (!present) {
            stored.push_back(entry);
        }
    }
}

/* A record with one entry in every list: its JSON form shows which leaves are ints. */
const platform::Json& RecordShape() {
    // Built on the first call and then shared. Each list gets one entry because an empty array
    // would show nothing about its elements. Only the JSON types matter, not the values: 1.0f
    // marks a float leaf and 0 an int leaf.
    static const platform::Json shape = [] {
        GamePref record;
        record.upgradablePrefs.emplace_back().upgradePrefList.emplace_back(UpgradeType::None, 0);
        record.handlerPrefDataList.emplace_back().multiplierList.emplace_back(UpgradeType::None,
                                                                              1.0f);
        record.manufacturerCountPairs.emplace_back(RequestType::None, 0);
        record.taskPref.CompletedTasks.emplace_back();
        return platform::Json(record);
    }();
    return shape;
}

/* Takes every number of `stored` to one its field can hold (see `FromStoredText`), walking it
   along `shape`. Values of another JSON type are left for the reader to refuse. */
void FitNumbers(platform::Json& stored, const platform::Json& shape, const std::string& path,
                std::vector<std::string>& repairs) {
    if (shape.is_object() && stored.is_object()) {
        // Walks the keys of the shape, so stored keys that match no field are left untouched. The
        // path grows on the way down and gives names such as upgradablePrefs[0].currentLevel.
        for (const auto& [key, inner] : shape.items()) {
            if (auto found = stored.find(key); found != stored.end()) {
                FitNumbers(*found, inner, path.empty() ? key : path + "." + key, repairs);
            }
        }
    } else if (shape.is_array() && stored.is_array() && !shape.empty()) {
        for (size_t i = 0; i < stored.size(); ++i) {
            // The one sample element of the shape stands for every element of the stored array.
            FitNumbers(stored[i], shape[0], path + "[" + std::to_string(i) + "]", repairs);
        }
    } else if (shape.is_number_integer() && stored.is_number()) {
        // The order of the tests matters: get<int64_t>() is reached only by signed integers,
        // because a very large unsigned value would wrap and a real number may not fit. A signed
        // value within the int range is left as it is.
        if (stored.is_number_float() || stored.is_number_unsigned() ||
            stored.get<int64_t>() < INT_MIN || stored.get<int64_t>() > INT_MAX) {
            const double wide = stored.get<double>();
            // The clamp has to come before the cast, since casting a double outside the int range
            // is undefined. 2.5 becomes 2, -2.5 becomes -2 and 1e10 becomes 2147483647.
            const int fitted =
                static_cast<int>(std::clamp(std::trunc(wide), double{INT_MIN}, double{INT_MAX}));
            // Compares with the value as written, so 3.0 turns into 3 without a repair line while
            // 2.5 gets one.
            if (static_cast<double>(fitted) != wide) {
                repairs.push_back(path + " " + stored.dump() + " is not an int; " +
                                  std::to_string(fitted) + " is used");
            }
            stored = fitted;
        }
    } else if (shape.is_number_float() && stored.is_number_float()) {
        const double wide = stored.get<double>();
        const double limit = std::numeric_limits<float>::max();
        // Narrowing a double beyond the float range is undefined, hence the clamp before the cast.
        // A whole number stored in a float field does not reach this branch and is left for the
        // reader to convert.
        if (wide < -limit || wide > limit) {
            const float fitted = static_cast<float>(std::clamp(wide, -limit, limit));
            repairs.push_back(path + " " + stored.dump() + " is beyond the float range");
            stored = fitted;
        }
    }
}

// Moves a value outside `low` to `high` to the nearer bound and records the old and new value
// under `name`; a value in range adds no line. `low` must not exceed `high`, as std::clamp
// requires.
template <class T>
void Clamp(T& value, T low, T high, const std::string& name, std::vector<std::string>& repairs) {
    const T fitted = std::clamp(value, low, high);
    if (!(fitted == value)) {
        std::ostringstream line;
        line << name << " " << value << " is outside " << low << " to " << high << "; " << fitted
             << " is used";
        repairs.push_back(line.str());
        value = fitted;
    }
}

/* Removes the entries `unknown` holds for, with one line each. */
template <class T, class Unknown>
void DropUnknown(std::vector<T>& entries, Unknown unknown, const std::string& name,
                 std::vector<std::string>& repairs) {
    // The kept entries move forward in their old order. The count has to be taken before the
    // erase, which invalidates `end`.
    const auto end = std::remove_if(entries.begin(), entries.end(), unknown);
    const auto dropped = static_cast<size_t>(entries.end() - end);
    if (dropped > 0) {
        entries.erase(end, entries.end());
        repairs.push_back(name + ": " + std::to_string(dropped) +
                          " entries of kinds that do not exist are dropped");
    }
}

// A kind counts as existing when EnumName gives a non-empty name for it.
bool Unknown(RequestType type) {
    return EnumName(type).empty();
}

bool Unknown(UpgradeType type) {
    return EnumName(type).empty();
}

}  // namespace

std::optional<GamePref> GamePref::FromStoredText(const std::string& text, const GamePref& defaults,
                                                 std::string* error,
                                                 std::vector<std::string>* repairs) {
    platform::JsonFault fault;
    std::optional<platform::Json> parsed = platform::ParseJson(text, &fault);
    if (!parsed) {
        if (error != nullptr) {
            *error = fault.what + " at line " + std::to_string(fault.line) + ", column " +
                     std::to_string(fault.column);
        }
        return std::nullopt;
    }
    try {
        platform::Json& stored = *parsed;
        if (!stored.is_object()) {
            if (error != nullptr) {
                *error = "the record is not a JSON object";
            }
            return std::nullopt;
        }
        std::vector<std::string> fitted;
        // Has to run before the conversion to GamePref: once a number has been read into an int or
        // float field, a value that did not fit can no longer be recognised.
        FitNumbers(stored, RecordShape(), "", fitted);
        platform::Json merged = defaults;
        // Only top-level keys are merged. A stored list replaces the default list whole, so if the
        // text lists one of two stations, the other is gone until AppendMissingStations adds it
        // back with its default entry. Stored keys that the defaults lack are ignored.
        for (auto& [key, value] : merged.items()) {
            if (auto found = stored.find(key); found != stored.end()) {
                value = *found;
            }
        }
        // A value of the wrong type throws here, and the handler below turns that into an empty
        // result with `error` set.
        GamePref record = merged.get<GamePref>();
        AppendMissingStations(record.upgradablePrefs, defaults.upgradablePrefs,
                              [](const UpgradablePref& p) { return p.requestType; });
        AppendMissingStations(record.handlerPrefDataList, defaults.handlerPrefDataList,
                              [](const HandlerPrefData& p) { return p.type; });
        AppendMissingStations(record.manufacturerCountPairs, defaults.manufacturerCountPairs,
                              [](const foundation::Pair<RequestType, int>& p) { return p.Key; });
        // The lines are handed over only after the record has been read, so a refused text adds
        // nothing to `repairs`.
        if (repairs != nullptr) {
            repairs->insert(repairs->end(), fitted.begin(), fitted.end());
        }
        return record;
    } catch (const platform::Json::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

// Works on the record in place and leaves taskPref alone. In each list unknown kinds are dropped
// before the rest is clamped, because the repair lines use EnumName, which has no name for them.
std::vector<std::string> GamePref::Repair(const RunData& run) {
    using Bounds = clientsystem::RecordBounds;
    std::vector<std::string> repairs;
    Clamp(middleManCount, 1, Bounds::kMaxWorkers, "middleManCount", repairs);
    Clamp(workerWalkingSpeed, Bounds::kMinSpeed, Bounds::kMaxSpeed, "workerWalkingSpeed", repairs);
    Clamp(carSpeed, Bounds::kMinSpeed, Bounds::kMaxSpeed, "carSpeed", repairs);

    DropUnknown(
        upgradablePrefs, [](const UpgradablePref& p) { return Unknown(p.requestType); },
        "upgradablePrefs", repairs);
    for (UpgradablePref& pref : upgradablePrefs) {
        const auto station = std::find_if(
            run.upgradableDataList.begin(), run.upgradableDataList.end(),
            [&](const UpgradableData& s) { return s.requestType == pref.requestType; });
        // Level indexes start at 0: with three levels `last` is 2, and a stored 5 is lowered to 2.
        // A station that is not part of this run gets 0.
        const int last = station != run.upgradableDataList.end()
                             ? static_cast<int>(station->upgradeLevelDataList.size()) - 1
                             : 0;
        // An empty level table makes `last` -1; raising it to 0 keeps the upper bound from falling
        // below the lower one.
        Clamp(pref.currentLevel, 0, std::max(last, 0),
              std::string(EnumName(pref.requestType)) + " currentLevel", repairs);
    }

    DropUnknown(
        handlerPrefDataList, [](const HandlerPrefData& p) { return Unknown(p.type); },
        "handlerPrefDataList", repairs);
    for (HandlerPrefData& pref : handlerPrefDataList) {
        const std::string name(EnumName(pref.type));
        Clamp(pref.handlerCount, 0, Bounds::kMaxSlots, name + " handlerCount", repairs);
        // The inner list needs its own pass, since a known station may still hold multipliers of
        // unknown kinds, and the loop below names each kind.
        DropUnknown(
            pref.multiplierList,
            [](const foundation::Pair<UpgradeType, float>& p) { return Unknown(p.Key); },
            name + " multiplierList", repairs);
        for (foundation::Pair<UpgradeType, float>& multiplier : pref.multiplierList) {
            Clamp(multiplier.Value, Bounds::kMinFactor, Bounds::kMaxFactor,
                  name + " " + std::string(EnumName(multiplier.Key)) + " multiplier", repairs);
        }
    }

    DropUnknown(
        manufacturerCountPairs,
        [](const foundation::Pair<RequestType, int>& p) { return Unknown(p.Key); },
        "manufacturerCountPairs", repairs);
    for (foundation::Pair<RequestType, int>& workers : manufacturerCountPairs) {
        Clamp(workers.Value, 0, Bounds::kMaxWorkers,
              std::string(EnumName(workers.Key)) + " workers", repairs);
    }
    // The lower bound is 1 here, as for middleManCount, while slots and station workers may be 0.
    Clamp(clientCount, 1, Bounds::kMaxClients, "clientCount", repairs);
    return repairs;
}

}  // namespace carlot::gameplay

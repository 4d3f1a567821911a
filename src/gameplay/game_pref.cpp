#include "gameplay/game_pref.h"

#include <algorithm>

namespace carlot::gameplay {

GamePref::GamePref(const RunData& runData) {
    for (const UpgradableData& station : runData.upgradableDataList) {
        UpgradablePref levels;
        levels.requestType = station.requestType;
        levels.currentLevel = 0;
        for (const UpgradeLevelData& level : station.upgradeLevelDataList) {
            for (const foundation::Pair<UpgradeType, float>& yield : level.yields) {
                levels.upgradePrefList.emplace_back(yield.Key, 0);
            }
        }
        upgradablePrefs.push_back(std::move(levels));

        HandlerPrefData handlers;
        handlers.type = station.requestType;
        handlers.handlerCount = 0;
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
    for (const T& entry : defaults) {
        const bool present = std::any_of(stored.begin(), stored.end(),
                                         [&](const T& s) { return typeOf(s) == typeOf(entry); });
        if (!present) {
            stored.push_back(entry);
        }
    }
}

}  // namespace

std::optional<GamePref> GamePref::FromStoredText(const std::string& text, const GamePref& defaults,
                                                 std::string* error) {
    try {
        platform::Json stored = platform::Json::parse(text);
        if (!stored.is_object()) {
            if (error != nullptr) {
                *error = "the record is not a JSON object";
            }
            return std::nullopt;
        }
        platform::Json merged = defaults;
        for (auto& [key, value] : merged.items()) {
            if (auto found = stored.find(key); found != stored.end()) {
                value = *found;
            }
        }
        GamePref record = merged.get<GamePref>();
        AppendMissingStations(record.upgradablePrefs, defaults.upgradablePrefs,
                              [](const UpgradablePref& p) { return p.requestType; });
        AppendMissingStations(record.handlerPrefDataList, defaults.handlerPrefDataList,
                              [](const HandlerPrefData& p) { return p.type; });
        AppendMissingStations(record.manufacturerCountPairs, defaults.manufacturerCountPairs,
                              [](const foundation::Pair<RequestType, int>& p) { return p.Key; });
        return record;
    } catch (const platform::Json::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return std::nullopt;
    }
}

}  // namespace carlot::gameplay

/*
 * Answers what a station costs and yields by looking up the current index in its bound upgrade
 * table. Most queries go through CurrentLevelData, which checks the index, so before a level is
 * set (index -1) they log an error and give zero or nullptr. Yields are scaled by the context's
 * permanent multiplier on each call; the table itself is never written.
 */
#include "gameplay/runtime_upgradable_data.h"

#include <string>

#include "clientsystem/lot_services.h"
#include "platform/log.h"

namespace carlot::gameplay {

RuntimeUpgradableData::RuntimeUpgradableData(const UpgradableData& data,
                                             clientsystem::IGameContext& context)
    : _binded(&data), _context(&context) {}

// The index is stored before the notice, so listeners that query this object see the new level. It
// is not range-checked here: with 3 levels, 3 is accepted and the next lookup fails.
void RuntimeUpgradableData::SetInGameCurrentIndex(int index) {
    _currentIndex = index;
    _onUpgradeLevelChanged.Raise(index);
}

const UpgradeLevelData* RuntimeUpgradableData::CurrentLevelData() const {
    const auto& levels = _binded->upgradeLevelDataList;
    if (_currentIndex < 0 || _currentIndex >= static_cast<int>(levels.size())) {
        platform::Log::Error("The station " + std::string(EnumName(_binded->requestType)) +
                             " has no upgrade level " + std::to_string(_currentIndex) + ".");
        return nullptr;
    }
    return &levels[static_cast<size_t>(_currentIndex)];
}

float RuntimeUpgradableData::Yield(UpgradeType kind) const {
    const UpgradeLevelData* level = CurrentLevelData();
    if (level == nullptr) {
        return 0.0f;
    }
    for (const auto& pair : level->yields) {
        if (pair.Key == kind) {
            // A yield of 2 with a multiplier of 1.5 gives 3.
            return _context->GetPermanentMultiplier(kind, _binded->requestType) * pair.Value;
        }
    }
    return 0.0f;
}

// The cost comes straight from the table; permanent multipliers do not touch it.
foundation::IdleNumber RuntimeUpgradableData::GetCurrentCost() const {
    const UpgradeLevelData* level = CurrentLevelData();
    return level != nullptr ? level->cost : foundation::IdleNumber();
}

foundation::IdleNumber RuntimeUpgradableData::GetCurrentPrize() const {
    return foundation::IdleNumber(static_cast<double>(Yield(UpgradeType::IncreasePrize)));
}

float RuntimeUpgradableData::GetProductionTime() const {
    return Yield(UpgradeType::DecreaseCooldown);
}

const std::vector<EventUpgradeData>* RuntimeUpgradableData::GetEventData() const {
    const UpgradeLevelData* level = CurrentLevelData();
    if (level == nullptr || !level->eventUpgradeDataList.has_value()) {
        return nullptr;
    }
    // Points into the bound table. A list that is present but empty still gives a non-null
    // pointer.
    return &*level->eventUpgradeDataList;
}

std::vector<int> RuntimeUpgradableData::GetEventLevelsForUi() const {
    std::vector<int> levels;
    for (const auto& level : _binded->upgradeLevelDataList) {
        if (level.eventUpgradeDataList.has_value()) {
            // Uses the level's own number, not its place in the list: a stored 4 is reported as 5.
            levels.push_back(level.level + 1);
        }
    }
    return levels;
}

void RuntimeUpgradableData::MultiplyYield(UpgradeType upgradeType, float multiplier) {
    _context->SetPermanentMultiplier(upgradeType, _binded->requestType, multiplier);
}

}  // namespace carlot::gameplay

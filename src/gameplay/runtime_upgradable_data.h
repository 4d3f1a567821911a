#pragma once

#include <vector>

#include "foundation/game_types.h"
#include "foundation/idle_number.h"
#include "gameplay/gameplay_data.h"
#include "platform/notification.h"

namespace carlot::clientsystem {
class IGameContext;
}

namespace carlot::gameplay {

/* The live view of one station's upgrade table with the station's current level: what the
   station costs and yields now, which levels carry bonuses, and a notice on every level
   change. The permanent multipliers of the progress record are applied to the yields. */
class RuntimeUpgradableData final : public clientsystem::IStationLevels {
public:
    /* Binds `data` (shared with the game data tree, never copied); current index -1.
       `context` answers the permanent multipliers. */
    RuntimeUpgradableData(const UpgradableData& data, clientsystem::IGameContext& context);

    /* Raised with the new index whenever the current index is set. */
    platform::Notification<int>& OnUpgradeLevelChanged() { return _onUpgradeLevelChanged; }

    int MaxUpgradeLevel() const override {
        return static_cast<int>(_binded->upgradeLevelDataList.size());
    }
    int InGameCurrentIndex() const override { return _currentIndex; }
    /* Stores the index, then raises OnUpgradeLevelChanged with it. */
    void SetInGameCurrentIndex(int index) override;
    RequestType GetRequestType() const override { return _binded->requestType; }

    /* The price of moving from the current level to the next. */
    foundation::IdleNumber GetCurrentCost() const override;
    /* The prize of one service at the current level. */
    foundation::IdleNumber GetCurrentPrize() const override;
    /* The service duration at the current level, in seconds. */
    float GetProductionTime() const override;
    /* The bonuses of the current level; nullptr when it has none. */
    const std::vector<EventUpgradeData>* GetEventData() const;
    /* `level + 1` of every level that carries bonuses, in level order. */
    std::vector<int> GetEventLevelsForUi() const override;
    foundation::IdleNumber GetUnlockCost() const override { return _binded->unlockCost; }
    const std::vector<UpgradeLevelData>& GetAllUpgradeLevelData() const override {
        return _binded->upgradeLevelDataList;
    }
    /* The station's permanent multiplier of that kind becomes `multiplier` (replacing any
       earlier one) and the record is saved. */
    void MultiplyYield(UpgradeType upgradeType, float multiplier) override;
    /* Same as setting the current index. */
    void UpdateLevel(int level) { SetInGameCurrentIndex(level); }

private:
    /* The level at the current index, or nullptr (with an error logged) when there is none. */
    const UpgradeLevelData* CurrentLevelData() const;
    /* The current level's yield of that kind times the permanent multiplier; 0 when the level
       does not list it. */
    float Yield(UpgradeType kind) const;

    const UpgradableData* _binded;
    clientsystem::IGameContext* _context;
    int _currentIndex = -1;
    platform::Notification<int> _onUpgradeLevelChanged;
};

}  // namespace carlot::gameplay

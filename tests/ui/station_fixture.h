/*
 * Gives popup tests a station with known prices and real payments but no game scene behind it. The
 * current level lives in the runtime data's index: an upgrade checks for the last level, pays the
 * current price and then moves the index. Tests steer the rest through the public fields and read
 * the counters.
 */
#pragma once

#include <memory>

#include "clientsystem/lot_services.h"
#include "clientsystem/station_contracts.h"
#include "economy/currency_manager.h"
#include "gameplay/gameplay_data.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/object.h"

namespace carlot::ui::testing {

/* A station the popups can show: a price table of `levels` levels (level i costs 10 × 2^i,
   pays i + 1 per service and takes `seconds[i]`), paid from the scene's currency manager, with
   progress and milestones set by the test. */
class FakeStation : public platform::Object,
                    public clientsystem::IUpgradable,
                    public clientsystem::ILockable {
public:
    FakeStation(economy::CurrencyManager& currency, int levels,
                RequestType type = RequestType::Washing)
        : _currency(currency) {
        _table.requestType = type;
        _table.unlockCost = foundation::IdleNumber(50.0);
        for (int i = 0; i < levels; ++i) {
            gameplay::UpgradeLevelData level;
            level.level = i;
            // Doubles per level: index 0 costs 10, index 2 costs 40. The shift is done in int, so
            // `levels` must stay well below 32.
            level.cost = foundation::IdleNumber(10.0 * static_cast<double>(1 << i));
            // The cooldown has to stay first, because SetSeconds finds it by position.
            level.yields = {{UpgradeType::DecreaseCooldown, 2.0f},
                            {UpgradeType::IncreasePrize, static_cast<float>(i + 1)}};
            _table.upgradeLevelDataList.push_back(level);
        }
        _data = std::make_unique<gameplay::RuntimeUpgradableData>(_table, _context);
        _data->SetInGameCurrentIndex(0);
    }

    /* Sets the service time every level yields. */
    void SetSeconds(float seconds) {
        for (gameplay::UpgradeLevelData& level : _table.upgradeLevelDataList) {
            level.yields[0].Value = seconds;
        }
    }

    float progress = 0.25f;
    glm::ivec2 units{1, 3};
    // Counts paid upgrades only; a refused one leaves it alone.
    int upgrades = 0;
    int unlocks = 0;
    bool locked = true;

    // IUpgradable
    gameplay::RuntimeUpgradableData* GetRuntimeUpgradableData() const override {
        return _data.get();
    }
    bool Upgrade() override {
        // The last level is tested first, so nothing is charged there. The price is taken before
        // the index moves: going from index 1 to 2 costs 20.
        if (IsMaxLevel() || !_currency.ConsumeResource(_data->GetCurrentCost(), CurrencyType::Cash,
                                                       SourceType::Upgrade)) {
            return false;
        }
        _data->SetInGameCurrentIndex(_data->InGameCurrentIndex() + 1);
        ++upgrades;
        return true;
    }
    float GetProgress() const override { return IsMaxLevel() ? 1.0f : progress; }
    bool IsMaxLevel() const override {
        // Indexes start at 0, so with 3 levels index 2 is the last.
        return _data->InGameCurrentIndex() + 1 >= _data->MaxUpgradeLevel();
    }
    bool IsAffordable() const override {
        return _currency.IsEnough(_data->GetCurrentCost(), CurrencyType::Cash);
    }
    glm::ivec2 GetUnitProgress() const override { return units; }
    void MultiplyUpgradeData(UpgradeType, float) override {}

    // ILockable
    bool Lock() override { return locked = true; }
    bool Unlock() override {
        // No money is taken here; paying the unlock cost is left to the caller.
        ++unlocks;
        locked = false;
        return true;
    }
    foundation::IdleNumber GetUnlockCost() const override { return _table.unlockCost; }
    bool IsLocked() const override { return locked; }
    bool IsUnLockable() const override {
        return _currency.IsEnough(_table.unlockCost, CurrencyType::Cash);
    }

private:
    economy::CurrencyManager& _currency;
    gameplay::UpgradableData _table;
    clientsystem::DefaultGameContext _context;
    // Declared after the table and the context it is built from, so it is destroyed before them.
    std::unique_ptr<gameplay::RuntimeUpgradableData> _data;
};

}  // namespace carlot::ui::testing

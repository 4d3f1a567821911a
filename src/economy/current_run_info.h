#pragma once

#include "foundation/idle_number.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::economy {

/* What the economy reads of the run being played: the size of its tips and whether its first
   station still waits to be unlocked. The scene's service of this type answers when one is
   registered (tests, tools); otherwise the gameplay manager's current run does. */
class ICurrentRunInfo {
public:
    virtual ~ICurrentRunInfo() = default;
    /* The run's tip profit before the booster (zero without a run). */
    virtual foundation::IdleNumber GetTipProfit() const = 0;
    /* True while the run's first station that is not parking is locked, and while there is no
       run at all. */
    virtual bool IsFirstStationLocked() const = 0;
};

/* The answers of the gameplay manager's current run. */
class GameplayRunInfo final : public ICurrentRunInfo {
public:
    foundation::IdleNumber GetTipProfit() const override;
    bool IsFirstStationLocked() const override;
};

/* The scene's registered run info, else the gameplay one. */
const ICurrentRunInfo& CurrentRunInfo(const platform::Scene* scene);

}  // namespace carlot::economy

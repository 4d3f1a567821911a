#pragma once

#include "foundation/idle_number.h"

namespace carlot::platform {
class Scene;
}

namespace carlot::economy {

/* What the economy reads of the run being played: the size of its tips, whether its first
   station still waits to be unlocked and which level it is. The gameplay manager registers the
   answers of its current run as the scene's service of this type; tests and tools may register
   their own. */
class ICurrentRunInfo {
public:
    virtual ~ICurrentRunInfo() = default;
    /* The run's tip profit before the booster (zero without a run). */
    virtual foundation::IdleNumber GetTipProfit() const = 0;
    /* True while the run's first station that is not parking is locked, and while there is no
       run at all. */
    virtual bool IsFirstStationLocked() const = 0;
    /* The stored zero-based level index: runs completed so far. */
    virtual int GetLevelIndex() const = 0;
};

/* The answers without a run: no tips, the first station locked, the first level. */
class NoRunInfo final : public ICurrentRunInfo {
public:
    foundation::IdleNumber GetTipProfit() const override { return {}; }
    bool IsFirstStationLocked() const override { return true; }
    int GetLevelIndex() const override { return 0; }
};

/* The scene's registered run info, else the answers without a run. */
const ICurrentRunInfo& CurrentRunInfo(const platform::Scene& scene);

}  // namespace carlot::economy

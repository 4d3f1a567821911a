/*
 * Gives callers a usable run info in every case: the scene's registered service or one shared
 * NoRunInfo.
 */
#include "economy/current_run_info.h"

#include "platform/scene.h"

namespace carlot::economy {

const ICurrentRunInfo& CurrentRunInfo(const platform::Scene& scene) {
    static const NoRunInfo noRun;
    const ICurrentRunInfo* registered = scene.GetService<ICurrentRunInfo>();
    return registered != nullptr ? *registered : noRun;
}

}  // namespace carlot::economy

#include "foundation/scene_services.h"

#include <set>
#include <string>

#include "platform/log.h"

namespace carlot::foundation {
namespace {

/* The screen types a scene already reported missing. */
struct MissingScreens {
    std::set<std::string, std::less<>> reported;
};

}  // namespace

void ReportMissingScreen(platform::Scene& scene, std::string_view typeName) {
    if (scene.Services().Ensure<MissingScreens>().reported.emplace(typeName).second) {
        platform::Log::Error(platform::FormatText("UI Not Exist {0}", {typeName}));
    }
}

}  // namespace carlot::foundation

/* Remote settings: the provider's document (a JSON file of published values) or the shipped
   local defaults, then every setting the game reads, through the key resolution. The first
   byte picks which document the rest replaces. */

#include <cmath>
#include <fstream>

#include "fuzz_support.h"
#include "platform/remote_settings.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "remote/remote_config.h"
#include "remote/remote_config_manager.h"
#include "tasks/task_csv_reader.h"

using namespace carlot;
using remote::RemoteKey;

namespace {

/* Every read setting is one the game can use: finite and within its range. */
void CheckEveryReadSetting() {
    // Reads through the same manager calls the game uses, so the published document, the local
    // defaults and the fallback between them are exercised together. Each numeric result is
    // compared with the local default for its key and with the key's range.
    const remote::RemoteConfigManager manager;
    for (const RemoteKey key : remote::ReadRemoteKeys()) {
        const std::optional<remote::SensibleRange> range = remote::SensibleRangeOf(key);
        const std::string local = remote::BaseRemoteConfig::Get().GetLocalString(key);
        switch (key) {
            case RemoteKey::FIRST_INTERSTITIAL_SECONDS:
            case RemoteKey::tip_chance:
            case RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT: {
                const int value = manager.GetInt(key);
                // The fallback passes even outside the range. With a range of 0 to 100 and a
                // default of 30, a published 250 has to come back as 30, while 80 may come back as
                // itself.
                const int fallback = remote::BaseRemoteConfig::Get().GetLocalInt(key);
                // A published value within the range, or the local default.
                FUZZ_CHECK(value == fallback || (value >= range->min && value <= range->max));
                break;
            }
            case RemoteKey::investor_offer_first_spawn_delay:
            case RemoteKey::investor_offer_spawn_interval:
            case RemoteKey::investor_offer_life_time:
            case RemoteKey::camera_scroll_speed:
            case RemoteKey::s_handler_multiplier:
            case RemoteKey::s_production_multiplier:
            case RemoteKey::s_movement_multiplier: {
                const float value = manager.GetFloat(key);
                const float fallback = remote::BaseRemoteConfig::Get().GetLocalFloat(key);
                // Needed besides the next check: when the input replaces the local defaults, an
                // infinite default would equal its own fallback and pass there.
                FUZZ_CHECK(std::isfinite(value));
                FUZZ_CHECK(value == fallback || (value >= range->min && value <= range->max));
                break;
            }
            case RemoteKey::LUNAR_CONSOLE_ENABLED:
            case RemoteKey::DISPLAY_FIRST_SESSION_INTERSTITIAL:
            case RemoteKey::REWARDED_RESET_INTER_CD:
                // Either answer is acceptable, so the call only has to complete.
                manager.GetBool(key);
                break;
            case RemoteKey::task_csv:
                // The table is discarded here; this only shows that whatever text the setting
                // resolves to can be parsed.
                tasks::TaskCsvReader::Parse(manager.GetString(key), "task_csv");
                break;
            default:
                // An empty text is accepted only if the local default is empty too, so a blank
                // published value may not hide a default that has text.
                FUZZ_CHECK(!manager.GetString(key).empty() || local.empty());
                break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    fuzz::InputParts input(data, size);
    // Taken before the document, because TakeRest uses up what is left of the input.
    const bool published = input.TakeBool();
    const std::string document = input.TakeRest();

    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    platform::Resources resources;
    scene.Services().Set<platform::Resources>(&resources);
    // Declared outside the branch because the scene is given a plain pointer to it, which must
    // stay valid while the settings are read.
    std::unique_ptr<platform::JsonRemoteSettings> provider;
    if (published) {
        const std::string path = fuzz::ScratchFolder() + "/remote.json";
        // The temporary stream closes at the end of this statement, so the whole document is on
        // disk before FromFile opens it.
        std::ofstream(path, std::ios::binary) << document;
        provider = platform::JsonRemoteSettings::FromFile(path);
        scene.Services().Set<platform::IRemoteSettingsProvider>(provider.get());
    } else {
        resources.Override(remote::BaseRemoteConfig::kAssetName, document);
    }
    // Reset only once the provider or the override is in place, so the defaults are read from this
    // input and not from an instance left by an earlier one. The second reset keeps this input's
    // values from reaching the next run.
    remote::BaseRemoteConfig::ResetInstance();
    CheckEveryReadSetting();
    remote::BaseRemoteConfig::ResetInstance();
    return 0;
}

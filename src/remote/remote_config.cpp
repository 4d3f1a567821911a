/*
 * Reads the local defaults of remote settings from JSON and serves them as typed values. Each
 * typed getter goes through GetLocalString, which uses Find to locate the entry and lets the entry
 * choose between its two texts. A missing entry therefore reaches the parsers as empty text, which
 * they log and turn into zero or false. The file also reports the application's version and
 * platform, from the device service when there is one.
 */
#include "remote/remote_config.h"

#include "platform/device.h"
#include "platform/scene.h"
#include "remote/invariant_text.h"

namespace carlot::remote {

ApplicationInfo CurrentApplicationInfo() {
    return CurrentApplicationInfo(platform::Scene::Running());
}

ApplicationInfo CurrentApplicationInfo(const platform::Scene* scene) {
    // A null scene is allowed and leads to the same fallback as a scene without the service.
    if (platform::IDeviceService* device =
            scene != nullptr ? scene->GetService<platform::IDeviceService>() : nullptr) {
        return ApplicationInfo{device->AppVersion(), device->IsIos()};
    }
    return ApplicationInfo{CARLOT_VERSION, false};
}

std::string RemoteConfig::GetValue(bool inEditor) const {
    if (inEditor && !IsBlank(DevValue)) {
        return DevValue;
    }
    return Value;
}

void to_json(platform::Json& json, const RemoteConfig& config) {
    json = platform::Json::object();
    json["Key"] = config.Key;
    json["Value"] = config.Value;
    json["DevValue"] = config.DevValue;
}

void from_json(const platform::Json& json, RemoteConfig& config) {
    // Starting from a fresh entry matters because the array branch below appends to Value.
    config = RemoteConfig{};
    // Key and Value are required, and at() throws when one is absent; DevValue may be left out.
    json.at("Key").get_to(config.Key);
    const platform::Json& value = json.at("Value");
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            // The separator goes before each line but the first, so ["a", "b"] gives "a\nb" and an
            // empty array gives empty text.
            config.Value += (i == 0 ? "" : "\n") + value[i].get<std::string>();
        }
    } else {
        value.get_to(config.Value);
    }
    config.DevValue = json.value("DevValue", std::string());
}

const BaseRemoteConfig& BaseRemoteConfig::Get() {
    if (const BaseRemoteConfig* loaded = Instance()) {
        return *loaded;
    }
    // Being static, the empty set outlives the call, so the returned reference stays valid.
    static const BaseRemoteConfig none;
    return none;
}

void from_json(const platform::Json& json, BaseRemoteConfig& config) {
    // Each element is converted by the RemoteConfig overload above; InEditor is not part of the
    // JSON and keeps its value.
    json.at("RemoteConfigList").get_to(config.RemoteConfigList);
}

const RemoteConfig* BaseRemoteConfig::Find(RemoteKey key) const {
    // With no defaults loaded at all, the lookup itself stays silent; the error below is for a key
    // absent from a filled list.
    if (RemoteConfigList.empty()) {
        return nullptr;
    }
    const std::string_view name = EnumName(key);
    for (const RemoteConfig& config : RemoteConfigList) {
        // When two entries share a key, the earlier one wins.
        if (EqualsIgnoreCase(config.Key, name)) {
            return &config;
        }
    }
    platform::Log::Error("RemoteConfig: no local default for remote key " + std::string(name));
    return nullptr;
}

std::string BaseRemoteConfig::GetLocalString(RemoteKey key) const {
    const RemoteConfig* config = Find(key);
    return config != nullptr ? config->GetValue(InEditor) : std::string();
}

float BaseRemoteConfig::GetLocalFloat(RemoteKey key) const {
    float value = 0.0f;
    // The temporary string lives until the call ends, long enough for the parser's view of it.
    if (!ParseInvariantFloat(GetLocalString(key), value)) {
        platform::Log::Error(
            "RemoteConfig: Local float parse Failed to parse float from remote key: " +
            std::string(EnumName(key)));
        return 0.0f;
    }
    return value;
}

bool BaseRemoteConfig::GetLocalBool(RemoteKey key) const {
    // The trimmed view points into a temporary string, so it is copied before that string is
    // destroyed.
    const std::string text = std::string(TrimBlanks(GetLocalString(key)));
    if (EqualsIgnoreCase(text, "True")) {
        return true;
    }
    // Only the two words count: "1" or "yes" is logged and read as false.
    if (!EqualsIgnoreCase(text, "False")) {
        platform::Log::Error("RemoteConfig: String '" + text + "' of remote key " +
                             std::string(EnumName(key)) +
                             " was not recognized as a valid Boolean.");
    }
    return false;
}

int BaseRemoteConfig::GetLocalInt(RemoteKey key) const {
    // The text is kept in a variable so that the error can quote it untrimmed.
    const std::string text = GetLocalString(key);
    int value = 0;
    if (!ParseInvariantInt(text, value)) {
        platform::Log::Error("RemoteConfig: Input string '" + text + "' of remote key " +
                             std::string(EnumName(key)) + " was not in a correct format.");
        return 0;
    }
    return value;
}

}  // namespace carlot::remote

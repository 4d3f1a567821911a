/*
 * Turns a settings key into a typed value: the local default is fetched first, the key is resolved
 * to a remote name, and the provider is asked for that name with the default as fallback. Number
 * reads then pass a range check that throws on a bad value, so it takes the same path as a
 * provider exception: one log line, then the default. The only state is the scene pointer;
 * provider and key list are looked up again on each read.
 */
#include "remote/remote_config_manager.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <stdexcept>

#include "platform/scene.h"
#include "remote/invariant_text.h"

namespace carlot::remote {

const platform::Scene* RemoteConfigManager::Scene() const {
    return _scene != nullptr ? _scene : platform::Scene::Running();
}

const platform::IRemoteSettingsProvider& RemoteConfigManager::Provider() const {
    return Provider(Scene());
}

// A null scene and a scene with no registered provider both end at one function-local static, so
// the returned reference stays valid and callers need no null check.
const platform::IRemoteSettingsProvider& RemoteConfigManager::Provider(
    const platform::Scene* scene) {
    if (platform::IRemoteSettingsProvider* provider =
            scene != nullptr ? scene->GetService<platform::IRemoteSettingsProvider>() : nullptr) {
        return *provider;
    }
    static const platform::JsonRemoteSettings none;
    return none;
}

std::string RemoteConfigManager::ResolveKey(RemoteKey key) const {
    const ApplicationInfo app = CurrentApplicationInfo(Scene());
    return ResolveKey(key, Provider().GetKeys(), app.version, app.isIos);
}

std::string RemoteConfigManager::ResolveKey(RemoteKey key,
                                            const std::vector<std::string>& knownKeys,
                                            const std::string& version, bool isIos) {
    // For tip_chance at version 1.5 on iOS the names tried are tip_chance_v1.5_os_ios, then
    // tip_chance_v1.5, then the closest published name that sorts lower.
    const std::string name = ToLowerInvariant(EnumName(key));
    const std::string versioned = name + "_v" + version;
    const std::string platform = isIos ? IOSPlatform : AndroidPlatform;
    const std::string otherPlatform = isIos ? AndroidPlatform : IOSPlatform;
    auto known = [&](const std::string& candidate) {
        return std::find(knownKeys.begin(), knownKeys.end(), candidate) != knownKeys.end();
    };

    if (known(versioned + platform)) {
        return versioned + platform;
    }
    if (known(versioned)) {
        return versioned;
    }
    std::vector<std::string> candidates;
    for (const std::string& candidate : knownKeys) {
        // Matching uses a trimmed, lower-case copy, but the candidate keeps its published spelling
        // because the provider is asked for that name. The "_v" in the prefix keeps
        // lunar_console_enabled from picking up lunar_console_enabled_idfa_list_v1.5.
        const std::string normal = ToLowerInvariant(TrimBlanks(candidate));
        if (normal.rfind(name + "_v", 0) == 0 && normal.find(otherPlatform) == std::string::npos) {
            candidates.push_back(candidate);
        }
    }
    if (candidates.empty()) {
        return versioned;
    }
    // The app's own name was not published, so it occurs once here and the entry before it is the
    // nearest lower one. With v1.2, v1.4 and v1.7 published, version 1.5 gets v1.4, while version
    // 1.1 has nothing before it and keeps its own name. The order is that of text: 1.10 sorts
    // before 1.9.
    candidates.push_back(versioned);
    std::sort(candidates.begin(), candidates.end());
    auto position = std::lower_bound(candidates.begin(), candidates.end(), versioned);
    return position == candidates.begin() ? versioned : *(position - 1);
}

void RemoteConfigManager::LogFailure(const std::string& resolvedKey, const std::string& defaultText,
                                     const std::string& error, bool asError) const {
    const std::string line =
        std::string(LOG_ORIGIN) + " " +
        platform::FormatText("{0} Parsing remote key {1} failed using default value {2}.{3}",
                             {LOG_ORIGIN, resolvedKey, defaultText, error});
    if (asError) {
        platform::Log::Error(line);
    } else {
        platform::Log::Info(line);
    }
}

std::string RemoteConfigManager::GetString(RemoteKey key) const {
    const std::string defaultValue = BaseRemoteConfig::Get().GetLocalString(key);
    const std::string resolved = ResolveKey(key);
    try {
        std::string value = Provider().GetString(resolved, defaultValue);
        // Blank text counts as unset and is replaced without a log line.
        return IsBlank(value) ? defaultValue : value;
    } catch (const std::exception& e) {
        LogFailure(resolved, defaultValue, e.what(), true);
        return defaultValue;
    }
}

namespace {

/* Throws when the provider's `value` of the resolved key lies outside the range the setting
   can mean. The local defaults are the game's own and are not checked here. */
void CheckSensible(const platform::IRemoteSettingsProvider& provider, RemoteKey key,
                   const std::string& resolved, double value, const std::string& text) {
    const std::optional<SensibleRange> range = SensibleRangeOf(key);
    // The negated in-range test also refuses NaN, which fails both comparisons. HasKey lets a
    // default that was merely handed back pass.
    if (range && !(value >= range->min && value <= range->max) && provider.HasKey(resolved)) {
        std::ostringstream what;
        // The text starts with a space because LogFailure places it straight after a full stop.
        what << " The value " << text << " is outside " << range->min << " to " << range->max
             << ".";
        throw std::runtime_error(what.str());
    }
}

}  // namespace

float RemoteConfigManager::GetFloat(RemoteKey key) const {
    const float defaultValue = BaseRemoteConfig::Get().GetLocalFloat(key);
    const std::string resolved = ResolveKey(key);
    try {
        const float value = Provider().GetFloat(resolved, defaultValue);
        CheckSensible(Provider(), key, resolved, value, FormatInvariantFloat(value));
        return value;
    } catch (const std::exception& e) {
        LogFailure(resolved, FormatInvariantFloat(defaultValue), e.what(), true);
        return defaultValue;
    }
}

bool RemoteConfigManager::GetBool(RemoteKey key) const {
    const bool defaultValue = BaseRemoteConfig::Get().GetLocalBool(key);
    const std::string resolved = ResolveKey(key);
    try {
        return Provider().GetBool(resolved, defaultValue);
    } catch (const std::exception& e) {
        LogFailure(resolved, defaultValue ? "True" : "False", e.what(), true);
        return defaultValue;
    }
}

int RemoteConfigManager::GetInt(RemoteKey key) const {
    const int defaultValue = BaseRemoteConfig::Get().GetLocalInt(key);
    const std::string resolved = ResolveKey(key);
    try {
        const int value = Provider().GetInt(resolved, defaultValue);
        // An int converts to double exactly, so the check shared with GetFloat loses nothing. A
        // remote 20000 for INTERSTITIAL_MIN_UPGRADE_COUNT exceeds 10000, throws, and the default
        // is returned.
        CheckSensible(Provider(), key, resolved, value, std::to_string(value));
        return value;
    } catch (const std::exception& e) {
        LogFailure(resolved, std::to_string(defaultValue), e.what(), true);
        return defaultValue;
    }
}

}  // namespace carlot::remote

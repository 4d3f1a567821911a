#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/singletons.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/remote_settings.h"
#include "remote/remote_config.h"
#include "remote/remote_key.h"

namespace carlot::remote {

/* Typed reads of remote settings: the local default, overridden by the remote value published
   for this application version and platform. A remote problem never fails outward: the
   default is used. Nothing is cached; users read values when they need them. */
class RemoteConfigManager : public foundation::Singleton<RemoteConfigManager> {
public:
    /* The settings of the running scene's game, or of `scene`'s. */
    RemoteConfigManager() = default;
    explicit RemoteConfigManager(platform::Scene& scene) : _scene(&scene) {}

    static constexpr const char* LOG_ORIGIN = "[REMOTE_CONFIG_UTIL]";
    static constexpr const char* IOSPlatform = "_os_ios";
    static constexpr const char* AndroidPlatform = "_os_android";

    /* The remote text, or the local default when the remote text is missing or blank. */
    std::string GetString(RemoteKey key) const;
    float GetFloat(RemoteKey key) const;
    bool GetBool(RemoteKey key) const;
    int GetInt(RemoteKey key) const;
    /* The value parsed as JSON into T; the local default when the remote text is missing or
       does not parse (logged). */
    template <class T>
    std::optional<T> GetJson(RemoteKey key) const;

    /* The remote key to ask for: name + "_v" + version with this platform's suffix when
       published, else without, else the nearest lower-sorting published version key. */
    std::string ResolveKey(RemoteKey key) const;
    /* The same resolution over an explicit key list (tests, tools). */
    static std::string ResolveKey(RemoteKey key, const std::vector<std::string>& knownKeys,
                                  const std::string& version, bool isIos);

    /* The registered provider of this manager's scene (else of the running one, or of
       `scene`), else one without values. */
    const platform::IRemoteSettingsProvider& Provider() const;
    static const platform::IRemoteSettingsProvider& Provider(const platform::Scene* scene);

private:
    /* The manager's own scene, else the running one. */
    const platform::Scene* Scene() const;

    void LogFailure(const std::string& resolvedKey, const std::string& defaultText,
                    const std::string& error, bool asError) const;

    platform::Scene* _scene = nullptr;
};

template <class T>
std::optional<T> RemoteConfigManager::GetJson(RemoteKey key) const {
    std::optional<T> defaultValue = BaseRemoteConfig::Get().GetLocalJson<T>(key);
    const std::string resolved = ResolveKey(key);
    try {
        const std::string text = Provider().GetString(resolved, std::string());
        if (text.empty()) {
            return defaultValue;
        }
        platform::JsonFault fault;
        const std::optional<platform::Json> json = platform::ParseJson(text, &fault);
        if (!json) {
            throw std::runtime_error(fault.what);
        }
        return json->get<T>();
    } catch (const std::exception& e) {
        LogFailure(resolved, BaseRemoteConfig::Get().GetLocalString(key), e.what(), false);
        return defaultValue;
    }
}

}  // namespace carlot::remote

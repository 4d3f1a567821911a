#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/singletons.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/remote_settings.h"
#include "remote/remote_key.h"

namespace carlot::remote {

/* The application version and platform as key resolution needs them. */
struct ApplicationInfo {
    std::string version;
    bool isIos = false;
};

/* From the device service of the running scene (or of `scene`); without one, this build's
   version on a device that is not iOS. */
ApplicationInfo CurrentApplicationInfo();
ApplicationInfo CurrentApplicationInfo(const platform::Scene* scene);

/* The local default of one remote setting. */
struct RemoteConfig {
    /* The `RemoteKey` name it belongs to (matched without regard to case). */
    std::string Key;
    /* The default as text. */
    std::string Value;
    /* Used instead of `Value` inside the design tools when not blank. */
    std::string DevValue;

    /* `DevValue` inside the design tools (`inEditor`) unless it is blank, else `Value`. */
    std::string GetValue(bool inEditor) const;
};

/* Shipped form: {"Key": ..., "Value": ..., "DevValue": ...}. A `Value` may also be written as an
   array of lines (long tables), which reads as the lines joined by "\n". */
void to_json(platform::Json& json, const RemoteConfig& config);
void from_json(const platform::Json& json, RemoteConfig& config);

/* The local defaults of the remote settings: the data asset "remote_defaults.json",
   {"RemoteConfigList": [...]}, loaded on first use. */
class BaseRemoteConfig : public foundation::AssetSingleton<BaseRemoteConfig> {
public:
    static constexpr const char* kAssetName = "remote_defaults.json";

    std::vector<RemoteConfig> RemoteConfigList;
    /* Set by the design tools: development overrides (`DevValue`) apply. */
    bool InEditor = false;

    /* The loaded defaults; an empty set when the asset is missing or unreadable (logged by
       the loader), so every read gives its type's zero value. */
    static const BaseRemoteConfig& Get();

    /* The first entry of that key, or nullptr (an error is logged: every read key must have
       a local default). */
    const RemoteConfig* Find(RemoteKey key) const;

    /* The local default text; empty when there is none. */
    std::string GetLocalString(RemoteKey key) const;
    /* Parsed with a point as decimal separator; 0 (with an error logged) when it does not
       parse. */
    float GetLocalFloat(RemoteKey key) const;
    /* "True" or "False" in any letter case; false (logged) otherwise. */
    bool GetLocalBool(RemoteKey key) const;
    /* A decimal int; 0 (logged) otherwise. */
    int GetLocalInt(RemoteKey key) const;
    /* The default parsed as JSON into T; nothing (logged) when it does not parse. */
    template <class T>
    std::optional<T> GetLocalJson(RemoteKey key) const;
    /* There are no list or dictionary defaults: always nothing. */
    template <class T>
    std::optional<std::vector<T>> GetLocalList(RemoteKey) const {
        return std::nullopt;
    }
    template <class K, class V>
    std::optional<std::map<K, V>> GetLocalDictionary(RemoteKey) const {
        return std::nullopt;
    }
};

template <class T>
std::optional<T> BaseRemoteConfig::GetLocalJson(RemoteKey key) const {
    platform::JsonFault fault;
    const std::optional<platform::Json> json = platform::ParseJson(GetLocalString(key), &fault);
    if (!json) {
        platform::Log::Info(fault.what);
        return std::nullopt;
    }
    try {
        return json->get<T>();
    } catch (const platform::Json::exception& e) {
        platform::Log::Info(e.what());
        return std::nullopt;
    }
}

void from_json(const platform::Json& json, BaseRemoteConfig& config);

}  // namespace carlot::remote

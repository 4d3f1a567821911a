#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace carlot::platform {

/* The publisher's remote-settings service as the game sees it: values by key with a default
   for keys it has no value for. A read of a value that cannot be given as the asked type
   throws `std::runtime_error`; callers fall back to their default. */
class IRemoteSettingsProvider {
public:
    virtual ~IRemoteSettingsProvider() = default;

    /* Every key the provider currently has a value for. */
    virtual std::vector<std::string> GetKeys() const = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue) const = 0;
    virtual bool GetBool(const std::string& key, bool defaultValue) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue) const = 0;
};

/* Remote settings held in memory: a JSON object of keys and values (strings, numbers and
   booleans). Strings holding numbers or "true"/"false" are read as those types. Also the
   provider that has no values at all (the default-constructed one). */
class JsonRemoteSettings final : public IRemoteSettingsProvider {
public:
    JsonRemoteSettings() = default;
    /* The members of `values`; anything but an object gives no values. */
    explicit JsonRemoteSettings(const Json& values);

    /* Reads the JSON object from the file at `path`. A blank path or a missing file gives a
       provider without values; a file that is not a JSON object is logged as an error (with
       line and column) and gives none either. */
    static std::unique_ptr<JsonRemoteSettings> FromFile(const std::string& path);

    std::vector<std::string> GetKeys() const override;
    bool HasKey(const std::string& key) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue) const override;
    int GetInt(const std::string& key, int defaultValue) const override;
    bool GetBool(const std::string& key, bool defaultValue) const override;
    float GetFloat(const std::string& key, float defaultValue) const override;

private:
    std::map<std::string, Json> _values;
};

}  // namespace carlot::platform

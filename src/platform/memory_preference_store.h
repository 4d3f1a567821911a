#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/json.h"
#include "platform/preference_store.h"

namespace carlot::platform {

/* One stored preference: exactly one of the three store types. */
using PreferenceValue = std::variant<int, float, std::string>;

/* The type names used in documents: "int", "float" and "string". */
const char* PreferenceTypeName(const PreferenceValue& value);

/* The preference store kept in memory: the store of tests and the simulator, and the read cache of
   the durable backends. It also remembers the values as they stood at the last `Save`, so a test
   can see what a kill of the program would have kept.

   Document form (`ToJson` / `FromJson`), keys in sorted order:
     {"coins": {"type": "int", "value": 12}, "volume": {"type": "float", "value": 0.5},
      "name": {"type": "string", "value": "Lot"}}
   Floats that JSON cannot hold are written as the strings "NaN", "Infinity" and "-Infinity". */
class MemoryPreferenceStore final : public IPreferenceStore {
public:
    MemoryPreferenceStore() = default;

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    /* Counts the flush and remembers the current values as the saved state; always succeeds. */
    bool Save() override;
    std::vector<std::string> Keys() const override;

    /* The value under `key` with its type, or none. */
    std::optional<PreferenceValue> Find(const std::string& key) const;
    /* Stores `value` under `key`, replacing any value of any type. */
    void Set(const std::string& key, PreferenceValue value);

    /* How many times `Save` was called. */
    int SaveCount() const { return _saveCount; }
    /* A new store holding the values as they stood at the last `Save` (empty before the first):
       what a restart after killing the program would find. */
    MemoryPreferenceStore LastSaved() const;

    /* Every value with its type, as a document (see above). */
    Json ToJson() const;
    /* A store holding the values of `document`, or none if the document is not of the form above;
       then `error` (if given) receives the reason. The whole document is rejected on any fault. */
    static std::optional<MemoryPreferenceStore> FromJson(const Json& document,
                                                         std::string* error = nullptr);

private:
    std::map<std::string, PreferenceValue> _values;
    std::map<std::string, PreferenceValue> _saved;
    int _saveCount = 0;
};

}  // namespace carlot::platform

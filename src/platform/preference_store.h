#pragma once

#include <optional>
#include <string>
#include <vector>

namespace carlot::platform {

/* The key-value preference store: typed int, float and string values under string keys.
   Writes are visible to reads at once; `Save` makes them durable. A key holds one value of one
   type; writing another type under the key replaces it. Reading with the wrong type gives the
   default.

   Backends: `MemoryPreferenceStore` (tests, simulator), `SqlitePreferenceStore` (desktop). The
   browser backend is still to come: it will keep the `MemoryPreferenceStore` document (`ToJson`)
   in the page's persistent storage (IndexedDB) and write it whole on every `Save`. */
class IPreferenceStore {
public:
    virtual ~IPreferenceStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    /* Makes every write so far durable (one transaction); false if the backend failed. */
    virtual bool Save() = 0;
    /* All keys, sorted (for inspection tools and tests). */
    virtual std::vector<std::string> Keys() const = 0;
};

}  // namespace carlot::platform

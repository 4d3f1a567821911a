/*
 * Wraps an in-memory preference store so that a test can look at the stored values at the moment
 * of each `Save`. Reads, writes and deletions go straight to the inner store; only `Save` does
 * more, calling the watcher before it returns the inner result.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/memory_preference_store.h"
#include "platform/preference_store.h"

namespace carlot::test {

/* A store in memory that shows every flush to a watcher, with the values as flushed. */
class WatchedStore final : public platform::IPreferenceStore {
public:
    // May be left empty. It runs whether or not the inner save succeeded, and receives the live
    // store rather than a snapshot, so a watcher must copy the values it wants to keep.
    std::function<void(const platform::IPreferenceStore& flushed)> onSave;

    int GetInt(const std::string& k, int d = 0) const override { return memory.GetInt(k, d); }
    float GetFloat(const std::string& k, float d = 0.0f) const override {
        return memory.GetFloat(k, d);
    }
    std::string GetString(const std::string& k, const std::string& d = "") const override {
        return memory.GetString(k, d);
    }
    void SetInt(const std::string& k, int v) override { memory.SetInt(k, v); }
    void SetFloat(const std::string& k, float v) override { memory.SetFloat(k, v); }
    void SetString(const std::string& k, const std::string& v) override { memory.SetString(k, v); }
    bool HasKey(const std::string& k) const override { return memory.HasKey(k); }
    void DeleteKey(const std::string& k) override { memory.DeleteKey(k); }
    void DeleteAll() override { memory.DeleteAll(); }
    bool Save() override {
        const bool saved = memory.Save();
        if (onSave) {
            onSave(memory);
        }
        return saved;
    }
    std::vector<std::string> Keys() const override { return memory.Keys(); }

    // Saving directly through this member bypasses `onSave`.
    platform::MemoryPreferenceStore memory;
};

}  // namespace carlot::test

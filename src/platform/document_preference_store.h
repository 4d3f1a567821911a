#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_preference_store.h"
#include "platform/preference_store.h"

namespace carlot::platform {

/* A place that keeps named texts whole, such as the browser's `localStorage`. */
class IDocumentStorage {
public:
    virtual ~IDocumentStorage() = default;

    /* The text stored under `name`, or none when there is none (or it cannot be read). */
    virtual std::optional<std::string> Read(const std::string& name) = 0;
    /* Replaces the text under `name`; false with `error` when it was not stored (no storage,
       quota exceeded, storage switched off). */
    virtual bool Write(const std::string& name, const std::string& text, std::string& error) = 0;
};

/* The preference store kept as one document (`MemoryPreferenceStore::ToJson`) under one name of
   an `IDocumentStorage`: the browser's store. The document is read once at start; reads and writes
   then work in memory, and every `Save` writes the whole document at once, so whatever a `Save`
   wrote survives a closed tab or a reload.

   A storage that refuses a write leaves the game playing in memory: `Save` returns false, the
   failure is logged and handed to the failure listener once (until a write succeeds again), and
   every later `Save` tries again. A stored text that is not a preference document is kept under
   name + ".corrupt" and the store starts empty. */
class DocumentPreferenceStore final : public IPreferenceStore {
public:
    DocumentPreferenceStore(IDocumentStorage& storage, std::string name);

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
    /* Writes the whole document; false when the storage refused it. */
    bool Save() override;
    std::vector<std::string> Keys() const override;

    /* Called with the reason when writes start failing (once per failing spell). */
    void SetOnWriteFailure(std::function<void(const std::string&)> listener) {
        _onWriteFailure = std::move(listener);
    }
    /* True after a refused write, until a write succeeds. */
    bool WriteFailing() const { return _writeFailing; }
    /* Why the stored document was set aside or the last write failed; empty when all went
       well. */
    const std::string& LastError() const { return _lastError; }
    /* Where a stored text that was not a preference document was moved, or empty. */
    const std::string& SetAsideName() const { return _setAsideName; }

private:
    void Load();

    IDocumentStorage& _storage;
    std::string _name;
    MemoryPreferenceStore _values;
    /* The text of the last successful write (a `Save` with nothing new writes nothing). */
    std::optional<std::string> _written;
    bool _writeFailing = false;
    std::string _lastError;
    std::string _setAsideName;
    std::function<void(const std::string&)> _onWriteFailure;
};

}  // namespace carlot::platform

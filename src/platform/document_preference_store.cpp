/*
 * Keeps preferences in memory and mirrors them to a single stored text. The constructor loads that
 * text, getters and setters then touch the in-memory values alone, and Save turns them into JSON
 * and writes it. The last text known to be stored is remembered, so an unchanged Save costs no
 * write.
 */
#include "platform/document_preference_store.h"

#include "platform/log.h"

namespace carlot::platform {

// The storage is held by reference and has to outlive the store.
DocumentPreferenceStore::DocumentPreferenceStore(IDocumentStorage& storage, std::string name)
    : _storage(storage), _name(std::move(name)) {
    Load();
}

void DocumentPreferenceStore::Load() {
    const std::optional<std::string> text = _storage.Read(_name);
    if (!text) {
        return;
    }
    std::string error = "not JSON";
    // With exceptions switched off, a parse failure comes back as a discarded value.
    const Json document = Json::parse(*text, nullptr, false);
    if (!document.is_discarded()) {
        if (std::optional<MemoryPreferenceStore> loaded =
                MemoryPreferenceStore::FromJson(document, &error)) {
            _values = std::move(*loaded);
            // The loaded text counts as already written, so a Save that produces the same text
            // skips the storage.
            _written = *text;
            return;
        }
    }
    // Keep the damaged text for inspection; it is never read again as a save.
    _lastError = "the stored preferences are damaged (" + error + "); starting afresh";
    std::string writeError;
    // Runs during construction, before a Save could overwrite the damaged text. The written text
    // stays unset here, so the first Save writes even when the store is empty.
    if (_storage.Write(_name + ".corrupt", *text, writeError)) {
        _setAsideName = _name + ".corrupt";
    }
    Log::Error(FormatText("[PREFS] {0}: {1}", {_name, _lastError}));
}

int DocumentPreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return _values.GetInt(key, defaultValue);
}

float DocumentPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return _values.GetFloat(key, defaultValue);
}

std::string DocumentPreferenceStore::GetString(const std::string& key,
                                               const std::string& defaultValue) const {
    return _values.GetString(key, defaultValue);
}

void DocumentPreferenceStore::SetInt(const std::string& key, int value) {
    _values.SetInt(key, value);
}

void DocumentPreferenceStore::SetFloat(const std::string& key, float value) {
    _values.SetFloat(key, value);
}

void DocumentPreferenceStore::SetString(const std::string& key, const std::string& value) {
    _values.SetString(key, value);
}

bool DocumentPreferenceStore::HasKey(const std::string& key) const {
    return _values.HasKey(key);
}

void DocumentPreferenceStore::DeleteKey(const std::string& key) {
    _values.DeleteKey(key);
}

void DocumentPreferenceStore::DeleteAll() {
    _values.DeleteAll();
}

bool DocumentPreferenceStore::Save() {
    // Texts that are not valid UTF-8 are stored with replacement characters rather than making
    // the save fail: losing one odd byte beats losing the whole save.
    std::string text = _values.ToJson().dump(-1, ' ', false, Json::error_handler_t::replace);
    // An unset value equals no text, so it never suppresses a write.
    if (_written == text) {
        return true;
    }
    std::string error;
    if (!_storage.Write(_name, text, error)) {
        _lastError = "cannot save the preferences: " + (error.empty() ? "refused" : error);
        if (!_writeFailing) {
            // Set before the listener runs, so a Save called from inside it that also fails does
            // not notify again.
            _writeFailing = true;
            Log::Error(FormatText("[PREFS] {0}: {1}", {_name, _lastError}));
            if (_onWriteFailure) {
                _onWriteFailure(_lastError);
            }
        }
        return false;
    }
    _written = std::move(text);
    _writeFailing = false;
    // This also clears a damage message left from loading; the set-aside name stays.
    _lastError.clear();
    return true;
}

std::vector<std::string> DocumentPreferenceStore::Keys() const {
    return _values.Keys();
}

}  // namespace carlot::platform

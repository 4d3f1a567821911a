/*
 * Gives one scene typed preferences over a key-value store and keeps beside them an in-memory
 * registry of key, type and last seen value text. The setters, and the getters that take a
 * default, go to Store() under the key from GetPrefWithPrefix and then pass the value to Register
 * under the bare key. The registry is loaded from its own stored document when first needed and
 * returns there only through SaveStoredPrefData, which ExportPrefs can trigger. ImportPrefs goes
 * the other way, from a document's entries into the store. Without a running scene a GamePrefs
 * with a null scene stands in, and its methods test for that null.
 */
#include "foundation/mero_pref_adapter.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include "platform/clipboard.h"
#include "platform/log.h"
#include "platform/memory_preference_store.h"
#include "platform/scene.h"

namespace carlot::foundation {

// The key registry in memory: entries in first-registration order, found by key.
struct GamePrefs::Registry {
    // Entries are appended or overwritten in place, never removed or reordered, so the positions
    // kept in `index` stay valid.
    std::vector<StoredPref> entries;
    std::unordered_map<std::string, size_t> index;

    // Adds the entry, or overwrites type and value of the one with its key.
    void Put(const std::string& key, const char* type, const std::string& value) {
        auto it = index.find(key);
        if (it != index.end()) {
            entries[it->second].prefType = type;
            entries[it->second].value = value;
            return;
        }
        // The position is the size before the append, so the index is filled first: the third new
        // key gets 2.
        index.emplace(key, entries.size());
        entries.push_back(StoredPref{key, type, value});
    }
};

namespace {

/* The adapter's log lines carry its name in brackets, as the game services' lines do. */
void Report(platform::LogLevel level, std::string_view text) {
    platform::Log::Write(level, "[MeroPrefAdapter] " + std::string(text));
}

/* The store of no game: reads give the defaults, writes are dropped. */
class NoGameStore final : public platform::IPreferenceStore {
public:
    int GetInt(const std::string&, int defaultValue) const override { return defaultValue; }
    float GetFloat(const std::string&, float defaultValue) const override { return defaultValue; }
    std::string GetString(const std::string&, const std::string& defaultValue) const override {
        return defaultValue;
    }
    void SetInt(const std::string&, int) override {}
    void SetFloat(const std::string&, float) override {}
    void SetString(const std::string&, const std::string&) override {}
    bool HasKey(const std::string&) const override { return false; }
    void DeleteKey(const std::string&) override {}
    void DeleteAll() override {}
    // GamePrefs::Save passes this false on, so a caller without a scene learns that nothing was
    // kept.
    bool Save() override { return false; }
    std::vector<std::string> Keys() const override { return {}; }
};

// The result is a view into `text`, which must outlive it. A blank text gives an empty view.
std::string_view Trimmed(const std::string& text) {
    const char* spaces = " \t\r\n\f\v";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(spaces);
    std::string_view view(text.data() + first, last - first + 1);
    // std::from_chars accepts no leading plus, so one is dropped: "+5" becomes "5". "+-5" and a
    // lone "+" keep theirs, so the number parsers refuse them instead of reading "+-5" as -5.
    if (view.size() > 1 && view.front() == '+' && view[1] != '-') {
        view.remove_prefix(1);
    }
    return view;
}

// Parses a registry document; nothing (and `error`) when it is not one.
// An empty text or a JSON null is an empty registry when `emptyAllowed`, else an error.
std::optional<PrefKeyData> ParsePrefKeyData(const std::string& text, bool emptyAllowed,
                                            std::string& error) {
    PrefKeyData data;
    if (Trimmed(text).empty()) {
        if (emptyAllowed) {
            return data;
        }
        error = "the document is empty";
        return std::nullopt;
    }
    platform::JsonFault fault;
    const std::optional<platform::Json> json = platform::ParseJson(text, &fault);
    if (!json) {
        error = "the key registry document cannot be read: " + fault.what;
        return std::nullopt;
    }
    // The conversion can throw on an object of the wrong shape. Turning that into `error` leaves
    // callers one form of failure to handle.
    try {
        // A null is not an object, so this test has to come before the next one.
        if (json->is_null() && emptyAllowed) {
            return data;
        }
        if (!json->is_object()) {
            error = "the key registry document is not a JSON object";
            return std::nullopt;
        }
        json->get_to(data);
        return data;
    } catch (const platform::Json::exception& e) {
        error = std::string("the key registry document cannot be read: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace

// ---- the preferences of one game ----

GamePrefs::GamePrefs(platform::Scene* scene)
    : _scene(scene), _fallbackStore(std::make_unique<platform::MemoryPreferenceStore>()) {}

// Defined here because destroying the registry needs the complete Registry type, which this source
// file defines.
GamePrefs::~GamePrefs() = default;

// The first call for a scene creates its GamePrefs and hands ownership to the scene's services.
// Later calls find it there, so callers share one registry and one count of save holds.
GamePrefs& MeroPrefAdapter::Of(platform::Scene& scene) {
    if (GamePrefs* prefs = scene.GetService<GamePrefs>()) {
        return *prefs;
    }
    return *scene.Services().Own<GamePrefs>(std::make_unique<GamePrefs>(&scene));
}

GamePrefs& MeroPrefAdapter::Running() {
    if (platform::Scene* scene = platform::Scene::Running()) {
        return Of(*scene);
    }
    Report(platform::LogLevel::Error, "Preferences were used while no scene is running.");
    static GamePrefs none(nullptr);  // keeps nothing, so one serves every caller
    return none;
}

// The registry mirrors the store it was loaded from, so it is dropped and loaded again from the
// new store when next needed. Entries not yet written by SaveStoredPrefData are lost. The store is
// not owned and must stay alive while it is set; null returns to the scene's service or the
// fallback.
void GamePrefs::SetStore(platform::IPreferenceStore* store) {
    if (_scene != nullptr) {
        _store = store;
        _registry.reset();
    }
}

// A store given to SetStore comes first, then the scene's service, then the memory store. The
// choice is made anew on each call, so a service added later takes over at once, without the
// values already in the memory store.
platform::IPreferenceStore& GamePrefs::Store() {
    if (_scene == nullptr) {
        static NoGameStore none;  // holds nothing, so one serves every caller
        return none;
    }
    if (_store != nullptr) {
        return *_store;
    }
    platform::IPreferenceStore* service = _scene->GetService<platform::IPreferenceStore>();
    return service != nullptr ? *service : *_fallbackStore;
}

// Empties the fallback store alone; a store that was set or comes from the scene is let go or left
// as it is, with its values.
void GamePrefs::ResetForTests() {
    _store = nullptr;
    _fallbackStore->DeleteAll();
    _registry.reset();
    _saveHolds = 0;
    _saveDue = false;
}

// ---- typed access ----

void GamePrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(MeroPrefAdapter::GetPrefWithPrefix(key), value);
    Register(key, MeroPrefAdapter::INT_TYPE_STRING, MeroPrefAdapter::IntText(value));
}

int GamePrefs::GetInt(const std::string& key, int value) {
    const int read = Store().GetInt(MeroPrefAdapter::GetPrefWithPrefix(key), value);
    // What was read is registered, even when it is the default: GetInt("coins", 5) on an empty
    // store registers "coins" with "5" while the store still has no such key.
    Register(key, MeroPrefAdapter::INT_TYPE_STRING, MeroPrefAdapter::IntText(read));
    return read;
}

void GamePrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(MeroPrefAdapter::GetPrefWithPrefix(key), value);
    Register(key, MeroPrefAdapter::FLOAT_TYPE_STRING, MeroPrefAdapter::FloatText(value));
}

float GamePrefs::GetFloat(const std::string& key, float defaultValue) {
    const float read = Store().GetFloat(MeroPrefAdapter::GetPrefWithPrefix(key), defaultValue);
    Register(key, MeroPrefAdapter::FLOAT_TYPE_STRING, MeroPrefAdapter::FloatText(read));
    return read;
}

void GamePrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(MeroPrefAdapter::GetPrefWithPrefix(key), value);
    Register(key, MeroPrefAdapter::STRING_TYPE_STRING, value);
}

std::string GamePrefs::GetString(const std::string& key, const std::string& defaultValue) {
    std::string read = Store().GetString(MeroPrefAdapter::GetPrefWithPrefix(key), defaultValue);
    Register(key, MeroPrefAdapter::STRING_TYPE_STRING, read);
    return read;
}

// Unlike the overload with a default, this one does not register the key, so looking at a value
// leaves the registry unchanged.
std::string GamePrefs::GetString(const std::string& key) {
    return Store().GetString(MeroPrefAdapter::GetPrefWithPrefix(key), "");
}

bool GamePrefs::HasKey(const std::string& key) {
    return Store().HasKey(MeroPrefAdapter::GetPrefWithPrefix(key));
}

// Finds the type by probing the store, not from the registry, and registers nothing.
std::string GamePrefs::ValueText(const std::string& key) {
    const platform::IPreferenceStore& store = Store();
    const std::string stored = MeroPrefAdapter::GetPrefWithPrefix(key);
    // A read of another type gives its default, so only a value of the asked type answers two
    // different defaults alike (a NaN float answers NaN).
    if (const int value = store.GetInt(stored, 0); value == store.GetInt(stored, 1)) {
        return MeroPrefAdapter::IntText(value);
    }
    // A stored float 2.5 answers the two int reads with 0 and 1, which differ, and then both float
    // reads with 2.5. NaN needs its own test because it never equals itself.
    if (const float value = store.GetFloat(stored, 0.0f);
        value == store.GetFloat(stored, 1.0f) || std::isnan(value)) {
        return MeroPrefAdapter::FloatText(value);
    }
    // A key without any value also ends here, since its earlier reads gave differing defaults.
    return store.GetString(stored, "");
}

// Moves a value to the first free name, "save_damaged", then "save_damaged_2" and so on, and
// returns that name. Earlier copies are therefore never overwritten. The copy is a string whatever
// the type was.
std::string GamePrefs::KeepAside(const std::string& key) {
    std::string aside = key + "_damaged";
    for (int n = 2; HasKey(aside); ++n) {
        aside = key + "_damaged_" + std::to_string(n);
    }
    // The copy is written before the original is deleted, because ValueText still has to read it.
    Store().SetString(MeroPrefAdapter::GetPrefWithPrefix(aside), ValueText(key));
    DeleteKey(key);
    return aside;
}

void GamePrefs::DeleteKey(const std::string& key) {
    Store().DeleteKey(MeroPrefAdapter::GetPrefWithPrefix(key));
}

void GamePrefs::DeleteAll() {
    Store().DeleteAll();
    if (_scene != nullptr) {
        // The stored registry document went with the other values, so an empty registry takes its
        // place. This also ends the failures that an unreadable document caused.
        _registry = std::make_unique<Registry>();
    }
}

// While saves are held this only notes the request and answers true; whether the write succeeds is
// known from the ReleaseSaves that ends the last hold.
bool GamePrefs::Save() {
    if (_saveHolds > 0) {
        _saveDue = true;
        return true;
    }
    return Store().Save();
}

void GamePrefs::HoldSaves() {
    if (_scene != nullptr) {
        ++_saveHolds;
    }
}

bool GamePrefs::ReleaseSaves() {
    // The count drops inside this condition. After two HoldSaves and one Save, the first release
    // leaves 1 and returns true; the second reaches 0 and goes on to write. A release without a
    // hold changes nothing.
    if (_saveHolds == 0 || --_saveHolds > 0 || !_saveDue) {
        return true;
    }
    // Cleared before the write, so a failed one is reported once and not repeated by a later
    // release.
    _saveDue = false;
    return Store().Save();
}

// A missing or empty value gives nothing silently; a text that does not parse gives nothing too,
// but is logged.
std::optional<platform::Json> GamePrefs::ReadJsonText(const std::string& key) {
    const std::string text = Store().GetString(MeroPrefAdapter::GetPrefWithPrefix(key), "");
    if (text.empty()) {
        return std::nullopt;
    }
    platform::JsonFault fault;
    std::optional<platform::Json> json = platform::ParseJson(text, &fault);
    if (!json) {
        LogUnreadableJson(key, "not JSON: " + fault.what);
    }
    return json;
}

void GamePrefs::LogUnreadableJson(const std::string& key, const std::string& reason) {
    Report(platform::LogLevel::Error,
           platform::FormatText("The value of '{0}' cannot be read ({1}); the default is used.",
                                {key, reason}));
}

// ---- registry ----

const std::vector<StoredPref>* GamePrefs::ReadStoredPrefData(std::string* error) {
    // The returned pointer leads to the live list: Register changes it in place, and SetStore,
    // DeleteAll and ResetForTests destroy it. After a failure `_registry` stays unset, so the next
    // call reads and checks the document again.
    if (_scene == nullptr) {
        if (error != nullptr) {
            *error = "no scene is running";
        }
        return nullptr;
    }
    if (_registry) {
        return &_registry->entries;
    }
    std::string reason;
    const std::optional<PrefKeyData> data = ParsePrefKeyData(
        Store().GetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY, ""), true, reason);
    if (!data) {
        if (error != nullptr) {
            *error = reason;
        }
        return nullptr;
    }
    // Filled as a local first, so that a document refused halfway leaves no partial registry
    // behind.
    Registry registry;
    for (const StoredPref& entry : data->data) {
        // Put would quietly overwrite the earlier entry, so a repeated key has to be caught before
        // it.
        if (registry.index.contains(entry.prefKey)) {
            if (error != nullptr) {
                *error = "the key registry document holds the key '" + entry.prefKey + "' twice";
            }
            return nullptr;
        }
        registry.Put(entry.prefKey, entry.prefType.c_str(), entry.value);
    }
    // The index holds positions, not pointers, so it remains right after the move.
    _registry = std::make_unique<Registry>(std::move(registry));
    return &_registry->entries;
}

void GamePrefs::Register(const std::string& key, const char* type, const std::string& value) {
    // The store write has already happened; a registry fault only costs the registry entry.
    try {
        std::string error;
        // A non-null result also means that `_registry` is set, which the Put below relies on.
        if (ReadStoredPrefData(&error) == nullptr) {
            throw std::runtime_error(error);
        }
        _registry->Put(key, type, value);
    } catch (const std::exception& e) {
        Report(platform::LogLevel::Error, e.what());
    }
}

void GamePrefs::SaveStoredPrefData() {
    try {
        std::string error;
        // When the stored document cannot be read, this stops before the write, so that document
        // is not replaced by a shorter one.
        const std::vector<StoredPref>* entries = ReadStoredPrefData(&error);
        if (entries == nullptr) {
            throw std::runtime_error(error);
        }
        const PrefKeyData document{*entries};
        // The document has its own key, used without GetPrefWithPrefix here and when loading. It
        // is only set in the store; saving is left to the caller.
        Store().SetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY, platform::Json(document).dump());
    } catch (const std::exception& e) {
        Report(platform::LogLevel::Error, e.what());
    }
}

// With `isLunar` the document is first brought up to date from the registry. Otherwise the text is
// what was last stored, without keys registered since.
std::string GamePrefs::ExportPrefs(bool isLunar) {
    if (isLunar) {
        SaveStoredPrefData();
    }
    std::string text = Store().GetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY, "");
    Report(platform::LogLevel::Info, text);
    platform::IClipboard* clipboard =
        _scene != nullptr ? _scene->GetService<platform::IClipboard>() : nullptr;
    if (clipboard != nullptr) {
        clipboard->SetText(text);
    } else {
        Report(platform::LogLevel::Warning,
               "No clipboard service: the key registry was not copied.");
    }
    return text;
}

// Works in two passes: the first parses all values into `writes`, the second stores them. False
// means the store was not touched; an empty document or a JSON null is refused here, though it is
// a valid registry when loading.
bool GamePrefs::ImportPrefs(const std::string& json, bool deleteAllFirst) {
    std::string error;
    const std::optional<PrefKeyData> document = ParsePrefKeyData(json, false, error);
    if (!document) {
        Report(platform::LogLevel::Error, "Import refused, nothing was written: " + error);
        return false;
    }

    // Check every value before writing any, so a bad entry never leaves the store half imported.
    struct Write {
        // Points into `document`, which stays unchanged until the writes are done.
        const StoredPref* entry;
        // With both optionals empty the entry is a string and its text is stored as it stands.
        std::optional<int> intValue;
        std::optional<float> floatValue;
    };
    std::vector<Write> writes;
    for (size_t i = 0; i < document->data.size(); ++i) {
        const StoredPref& entry = document->data[i];
        Write write{&entry, std::nullopt, std::nullopt};
        bool parsed = true;
        if (entry.prefType == MeroPrefAdapter::INT_TYPE_STRING) {
            write.intValue = MeroPrefAdapter::ParseInt(entry.value);
            parsed = write.intValue.has_value();
        } else if (entry.prefType == MeroPrefAdapter::FLOAT_TYPE_STRING) {
            write.floatValue = MeroPrefAdapter::ParseFloat(entry.value);
            parsed = write.floatValue.has_value();
        } else if (entry.prefType != MeroPrefAdapter::STRING_TYPE_STRING) {
            continue;  // unknown types are skipped
        }
        if (!parsed) {
            Report(
                platform::LogLevel::Error,
                platform::FormatText(
                    "Import refused, nothing was written: entry {0} ('{1}') has the value '{2}', "
                    "which is not a valid {3}.",
                    {std::to_string(i), entry.prefKey, entry.value, entry.prefType}));
            return false;
        }
        writes.push_back(write);
    }

    // Runs only after all entries have passed, so a refused import deletes nothing.
    if (deleteAllFirst) {
        DeleteAll();
        Save();
    }
    // Values go straight to the store without Register, in document order. The registry takes them
    // up when the keys are next used through typed access.
    platform::IPreferenceStore& store = Store();
    for (const Write& write : writes) {
        const std::string key = MeroPrefAdapter::GetPrefWithPrefix(write.entry->prefKey);
        if (write.intValue) {
            store.SetInt(key, *write.intValue);
        } else if (write.floatValue) {
            store.SetFloat(key, *write.floatValue);
        } else {
            store.SetString(key, write.entry->value);
        }
    }
    // Goes to the store itself and not through GamePrefs::Save, so a hold does not delay it past
    // the scene reload.
    store.Save();
    if (_scene != nullptr) {
        _scene->ReloadFirstScene();
    } else {
        Report(platform::LogLevel::Warning, "Imported, but there is no scene to restart.");
    }
    return true;
}

// ---- value texts ----

std::string MeroPrefAdapter::IntText(int value) {
    return std::to_string(value);
}

std::string MeroPrefAdapter::FloatText(float value) {
    char buffer[64];
    // Without a precision, to_chars gives the shortest text that from_chars reads back as the same
    // float, whatever the locale: 0.1f becomes "0.1". That fits easily in 64 characters, so the
    // error code is not tested.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::optional<int> MeroPrefAdapter::ParseInt(const std::string& text) {
    const std::string_view view = Trimmed(text);
    int value = 0;
    const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // The number must take up the whole trimmed text: " +12 " gives 12, while "12x" stops at the x
    // and gives nothing. "3000000000" is refused as out of range for a 32-bit int.
    if (view.empty() || result.ec != std::errc() || result.ptr != view.data() + view.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> MeroPrefAdapter::ParseFloat(const std::string& text) {
    const std::string_view view = Trimmed(text);
    float value = 0.0f;
    const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    // As in ParseInt, leftovers are refused, so "1,5" gives nothing, and so does "1e50", which
    // exceeds a float. The texts "inf" and "nan" are accepted, so what FloatText writes for them
    // can be read back.
    if (view.empty() || result.ec != std::errc() || result.ptr != view.data() + view.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace carlot::foundation

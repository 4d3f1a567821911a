#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/preference_store.h"

namespace carlot::platform {
class MemoryPreferenceStore;
class Scene;
}  // namespace carlot::platform

namespace carlot::foundation {

/* One key of the key registry: the store key, its type ("int", "float" or "string") and the last
   value read or written, as text. */
struct StoredPref {
    std::string prefKey;
    std::string prefType;
    std::string value;
};
CARLOT_JSON_RECORD(StoredPref, prefKey, prefType, value)

/* The key registry document: every registered key in the order it was first registered. */
struct PrefKeyData {
    std::vector<StoredPref> data;
};
CARLOT_JSON_RECORD(PrefKeyData, data)

/* One game's preferences: typed and JSON reads and writes on the store that game uses, plus a
   registry of every key used (its type and last value) that the debug console exports to and
   imports from the clipboard as one document. The registry lives in memory; it reaches the
   store only through `ExportPrefs`. Each scene has its own (`MeroPrefAdapter::Of`). */
class GamePrefs {
public:
    /* The preferences of `scene`'s game; with nullptr those of no game: reads give the
       defaults, writes are dropped and nothing is kept. */
    explicit GamePrefs(platform::Scene* scene);
    ~GamePrefs();
    GamePrefs(const GamePrefs&) = delete;
    GamePrefs& operator=(const GamePrefs&) = delete;

    /* The store is the one set here, else the scene's preference store service, else a store
       in memory of its own. Setting a store drops the registry held in memory (it is read
       again from the new store); nullptr goes back to the default. */
    void SetStore(platform::IPreferenceStore* store);
    platform::IPreferenceStore& Store();
    /* Forgets the registry and the store choice and empties the in-memory store: a new
       program run for tests. */
    void ResetForTests();

    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, int value);
    int GetInt(const std::string& key) { return GetInt(key, 0); }
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue);
    float GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue);
    /* Not registered. */
    std::string GetString(const std::string& key);

    /* Stores the JSON text of `obj` (field names as keys, in declaration order). */
    template <class T>
    void SetJson(const std::string& key, const T& obj) {
        SetString(key, platform::Json(obj).dump());
    }
    /* The object stored with `SetJson`, or `defaultValue` when the key holds no text. A text
       that is not the JSON form of a T is logged as an error and gives `defaultValue`. */
    template <class T>
    T GetJson(const std::string& key, T defaultValue) {
        const std::optional<platform::Json> json = ReadJsonText(key);
        if (!json) {
            return defaultValue;
        }
        try {
            return json->get<T>();
        } catch (const platform::Json::exception& e) {
            LogUnreadableJson(key, e.what());
            return defaultValue;
        }
    }

    bool HasKey(const std::string& key);
    /* The value under `key` as text, whatever its type (an int's or a float's text as in the
       registry); empty when there is none. */
    std::string ValueText(const std::string& key);
    /* Moves a damaged value out of the way: stores its text (`ValueText`) under the first free
       key of key + "_damaged", key + "_damaged_2", ..., removes `key` and returns the key it
       was kept under. The caller logs why; nothing is flushed. */
    std::string KeepAside(const std::string& key);
    /* Removes the key from the store; its registry entry stays. */
    void DeleteKey(const std::string& key);
    /* Removes every key and starts an empty registry. */
    void DeleteAll();
    /* Makes every write so far durable. While a hold lasts it only notes that a flush is due
       (and returns true). */
    bool Save();
    /* Holds flushes back until the matching `ReleaseSaves`: changes that must reach the store
       together (the run hand-over: run id, level index and cash) go in one flush. Holds nest. */
    void HoldSaves();
    /* Ends one hold; the last one makes the flush that was asked for meanwhile, if any (its
       result; true when none was due). */
    bool ReleaseSaves();

    /* The registry (loaded from the store on first use, once per game), entries in the order
       their keys were first registered; nullptr when the stored document cannot be read (then
       `error`, if given, tells why). */
    const std::vector<StoredPref>* ReadStoredPrefData(std::string* error = nullptr);

    /* Returns the registry document as stored (after storing the current registry first when
       `isLunar`), logs it and copies it to the scene's clipboard. */
    std::string ExportPrefs(bool isLunar);
    /* Writes every entry of a registry document to the store ("int" and "float" values parsed,
       "string" values as they are, other types skipped), flushes and restarts the game from
       its entry point. The whole document is checked first: if it cannot be read or any value
       does not parse as its type, nothing is written, the fault is logged and false is
       returned. With `deleteAllFirst` every preference is deleted (and the deletion saved) once
       the document has passed its check, before it is written. */
    bool ImportPrefs(const std::string& json, bool deleteAllFirst = false);

private:
    struct Registry;
    void Register(const std::string& key, const char* type, const std::string& value);
    void SaveStoredPrefData();
    std::optional<platform::Json> ReadJsonText(const std::string& key);
    static void LogUnreadableJson(const std::string& key, const std::string& reason);

    platform::Scene* _scene;                       // nullptr: no game
    platform::IPreferenceStore* _store = nullptr;  // set by `SetStore`
    std::unique_ptr<platform::MemoryPreferenceStore> _fallbackStore;
    std::unique_ptr<Registry> _registry;  // absent until first needed
    int _saveHolds = 0;
    bool _saveDue = false;  // a Save came while held
};

/* The game's way to the preference store. Code with a scene of its own (a component:
   `GetScene()`) uses that game's preferences through `Of`; the static calls use the running
   scene's (see `platform::Scene::Running`), and with no scene running those of no game
   (logged). */
class MeroPrefAdapter {
public:
    static constexpr const char* MERO_ALL_KEYS_PREF_KEY = "mero_all_pref_keys";
    static constexpr const char* INT_TYPE_STRING = "int";
    static constexpr const char* FLOAT_TYPE_STRING = "float";
    static constexpr const char* STRING_TYPE_STRING = "string";

    static GamePrefs& Of(platform::Scene& scene);
    static GamePrefs& Running();

    /* The hook for per-player key prefixes: keys are used as they are. */
    static std::string GetPrefWithPrefix(const std::string& key) { return key; }

    static void SetStore(platform::IPreferenceStore* store) { Running().SetStore(store); }
    static platform::IPreferenceStore& Store() { return Running().Store(); }
    static void ResetForTests() { Running().ResetForTests(); }
    static void SetInt(const std::string& key, int value) { Running().SetInt(key, value); }
    static int GetInt(const std::string& key, int value) { return Running().GetInt(key, value); }
    static int GetInt(const std::string& key) { return GetInt(key, 0); }
    static void SetFloat(const std::string& key, float value) { Running().SetFloat(key, value); }
    static float GetFloat(const std::string& key, float defaultValue) {
        return Running().GetFloat(key, defaultValue);
    }
    static float GetFloat(const std::string& key) { return GetFloat(key, 0.0f); }
    static void SetString(const std::string& key, const std::string& value) {
        Running().SetString(key, value);
    }
    static std::string GetString(const std::string& key, const std::string& defaultValue) {
        return Running().GetString(key, defaultValue);
    }
    static std::string GetString(const std::string& key) { return Running().GetString(key); }
    template <class T>
    static void SetJson(const std::string& key, const T& obj) {
        Running().SetJson(key, obj);
    }
    template <class T>
    static T GetJson(const std::string& key, T defaultValue) {
        return Running().GetJson(key, std::move(defaultValue));
    }
    static bool HasKey(const std::string& key) { return Running().HasKey(key); }
    static std::string ValueText(const std::string& key) { return Running().ValueText(key); }
    static std::string KeepAside(const std::string& key) { return Running().KeepAside(key); }
    static void DeleteKey(const std::string& key) { Running().DeleteKey(key); }
    static void DeleteAll() { Running().DeleteAll(); }
    static bool Save() { return Running().Save(); }
    static void HoldSaves() { Running().HoldSaves(); }
    static bool ReleaseSaves() { return Running().ReleaseSaves(); }
    static const std::vector<StoredPref>* ReadStoredPrefData(std::string* error = nullptr) {
        return Running().ReadStoredPrefData(error);
    }
    static std::string ExportPrefs(bool isLunar) { return Running().ExportPrefs(isLunar); }
    static bool ImportPrefs(const std::string& json, bool deleteAllFirst = false) {
        return Running().ImportPrefs(json, deleteAllFirst);
    }

    /* Text forms of registry values: the decimal text of an int, the shortest text of a float
       that reads back to it, with a point as decimal separator. */
    static std::string IntText(int value);
    static std::string FloatText(float value);
    /* Parses those texts (surrounding white space and a leading '+' allowed); nothing when the
       text is not a number of that type. */
    static std::optional<int> ParseInt(const std::string& text);
    static std::optional<float> ParseFloat(const std::string& text);
};

}  // namespace carlot::foundation

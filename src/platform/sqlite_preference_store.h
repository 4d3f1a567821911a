#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/memory_preference_store.h"
#include "platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace carlot::platform {

/* The desktop preference store: one SQLite file. Every value is read into memory when the store
   opens and reads never touch the file; writes change the memory copy and are remembered until
   `Save` writes all of them in one transaction. A kill of the program at any moment keeps every
   value of the last `Save` that returned true, and never leaves the file damaged.

   A file that cannot be used is reported by `IsOpen()` false and `LastError()`, and logged; the
   store then runs in memory only, so the game goes on (`Save` returns false). A file that is not a
   preference database, or is damaged, is moved aside to path + ".corrupt" (then ".corrupt.1",
   ".corrupt.2", ... if that is taken) and never written; the next start begins a fresh file.
   Another program's database (tables, but no prefs table) is refused and left as it is. */
class SqlitePreferenceStore final : public IPreferenceStore {
public:
    /* What a flushed value survives. */
    enum class Durability {
        /* WAL journal with synchronous=NORMAL: a `Save` hands its transaction to the operating
           system before it returns, so a killed or crashed program keeps it; a power cut or an OS
           crash may undo the last few saves but never damages the file. No disk sync per save. */
        ProcessKill,
        /* WAL journal with synchronous=FULL: the journal is synced to the disk on every `Save`,
           which also survives a power cut, at the price of one disk sync per save. */
        PowerLoss,
    };

    /* How long a save waits for another program's write lock before it fails and its changes
       stay pending: long enough to ride out a checkpoint, short enough for a frame. */
    static constexpr int kLockWaitMs = 200;

    /* Opens (or creates) the store at `path`; the folder must exist. A save blocked by another
       writer waits up to `lockWaitMs` (0: it fails at once). */
    explicit SqlitePreferenceStore(std::string path,
                                   Durability durability = Durability::ProcessKill,
                                   int lockWaitMs = kLockWaitMs);
    /* Closes the file. Writes not yet saved are dropped, as a kill of the program would. */
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    /* The store file of `appName` in the user's data folder: $XDG_DATA_HOME/<appName>/prefs.sqlite,
       or ~/.local/share/<appName>/prefs.sqlite; the folders are created. */
    static std::string DefaultPath(const std::string& appName);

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
    /* Writes every change since the last successful save in one transaction. On failure the
       changes stay pending and the next `Save` tries again. */
    bool Save() override;
    std::vector<std::string> Keys() const override;

    /* True while the values are backed by the file; false once the store runs in memory only. */
    bool IsOpen() const { return _db != nullptr; }
    /* Why the file could not be opened or the last save failed; empty when all went well. */
    const std::string& LastError() const { return _lastError; }
    /* Where a damaged file was moved to, or empty. */
    const std::string& MovedAsidePath() const { return _movedAsidePath; }
    const std::string& Path() const { return _path; }

private:
    enum class OpenResult { Opened, Unusable, Failed };

    OpenResult Open();
    OpenResult Load();
    /* Writes a row in a transaction that is rolled back: Failed when the file refuses writes. */
    OpenResult CheckWritable();
    void FallBackToMemory(OpenResult result);
    void MoveAside();
    bool WritePending();
    void CloseDatabase();

    std::string _path;
    Durability _durability;
    int _lockWaitMs;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    MemoryPreferenceStore _cache;
    /* Changes since the last save: a value to write, or none for a deleted key. */
    std::map<std::string, std::optional<PreferenceValue>> _pending;
    /* DeleteAll was called since the last save: the table is emptied before `_pending`. */
    bool _pendingClear = false;
    bool _saveFailing = false;
    std::string _lastError;
    std::string _movedAsidePath;
};

}  // namespace carlot::platform

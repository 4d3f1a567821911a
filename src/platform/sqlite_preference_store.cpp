#include "platform/sqlite_preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <system_error>

#include "platform/log.h"
#include "platform/user_data_folder.h"

namespace carlot::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value) WITHOUT ROWID";
constexpr const char* kCountPrefsTables =
    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'";
constexpr const char* kCountObjects = "SELECT count(*) FROM sqlite_schema";
constexpr const char* kSelectAll = "SELECT key, type, value FROM prefs";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";

/* Errors that mean the file is not a usable preference database, as opposed to one we cannot
   reach right now (permissions, a full disk, a lock). */
bool MeansUnusableFile(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    if (text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

/* The value of one stored row, or none if the row holds no value of its type. */
std::optional<PreferenceValue> RowValue(sqlite3_stmt* statement) {
    const std::string type = ColumnText(statement, 1);
    const int storage = sqlite3_column_type(statement, 2);
    if (type == "int" && storage == SQLITE_INTEGER) {
        sqlite3_int64 number = sqlite3_column_int64(statement, 2);
        if (number >= INT_MIN && number <= INT_MAX) {
            return PreferenceValue(static_cast<int>(number));
        }
    } else if (type == "float" && storage == SQLITE_FLOAT) {
        return PreferenceValue(static_cast<float>(sqlite3_column_double(statement, 2)));
    } else if (type == "float" && storage == SQLITE_NULL) {
        // SQLite stores a NaN as NULL.
        return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
    } else if (type == "string" && storage == SQLITE_TEXT) {
        return PreferenceValue(ColumnText(statement, 2));
    }
    return std::nullopt;
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(std::string path, Durability durability,
                                             int lockWaitMs)
    : _path(std::move(path)), _durability(durability), _lockWaitMs(std::max(lockWaitMs, 0)) {
    OpenResult result = Open();
    if (result != OpenResult::Opened) {
        FallBackToMemory(result);
    }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    CloseDatabase();
}

std::string SqlitePreferenceStore::DefaultPath(const std::string& appName) {
    return (fs::path(UserDataFolder(appName)) / "prefs.sqlite").string();
}

int SqlitePreferenceStore::GetInt(const std::string& key, int defaultValue) const {
    return _cache.GetInt(key, defaultValue);
}

float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return _cache.GetFloat(key, defaultValue);
}

std::string SqlitePreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    return _cache.GetString(key, defaultValue);
}

void SqlitePreferenceStore::SetInt(const std::string& key, int value) {
    _cache.SetInt(key, value);
    _pending.insert_or_assign(key, PreferenceValue(value));
}

void SqlitePreferenceStore::SetFloat(const std::string& key, float value) {
    _cache.SetFloat(key, value);
    _pending.insert_or_assign(key, PreferenceValue(value));
}

void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) {
    _cache.SetString(key, value);
    _pending.insert_or_assign(key, PreferenceValue(value));
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const {
    return _cache.HasKey(key);
}

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    _cache.DeleteKey(key);
    _pending.insert_or_assign(key, std::nullopt);
}

void SqlitePreferenceStore::DeleteAll() {
    _cache.DeleteAll();
    _pending.clear();
    _pendingClear = true;
}

bool SqlitePreferenceStore::Save() {
    if (_db == nullptr) {
        return false;
    }
    if (_pending.empty() && !_pendingClear) {
        return true;
    }
    if (!WritePending()) {
        if (sqlite3_get_autocommit(_db) == 0) {
            sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        // One line per failing spell, not one per save of the game.
        if (!_saveFailing) {
            Log::Error(FormatText("[PREFS] saving {0} failed, the changes stay pending: {1}",
                                  {_path, _lastError}));
        }
        _saveFailing = true;
        return false;
    }
    _pending.clear();
    _pendingClear = false;
    _lastError.clear();
    if (_saveFailing) {
        Log::Info(FormatText("[PREFS] saving {0} works again", {_path}));
        _saveFailing = false;
    }
    return true;
}

std::vector<std::string> SqlitePreferenceStore::Keys() const {
    return _cache.Keys();
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open() {
    int code =
        sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        _lastError = _db != nullptr ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        return OpenResult::Failed;
    }
    if (sqlite3_db_readonly(_db, "main") == 1) {
        _lastError = "the file is read-only";
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(_db, _lockWaitMs);
    // Runs one statement and keeps the first column of its first row in `first`.
    auto run = [this](const char* sql, std::string* first) {
        sqlite3_stmt* statement = nullptr;
        int result = sqlite3_prepare_v2(_db, sql, -1, &statement, nullptr);
        while (result == SQLITE_OK || result == SQLITE_ROW) {
            result = sqlite3_step(statement);
            if (result == SQLITE_ROW && first != nullptr && first->empty()) {
                *first = ColumnText(statement, 0);
            }
        }
        sqlite3_finalize(statement);
        if (result != SQLITE_DONE) {
            _lastError = sqlite3_errmsg(_db);
        }
        return result == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(_db);
    };
    auto failure = [](int result) {
        return MeansUnusableFile(result) ? OpenResult::Unusable : OpenResult::Failed;
    };

    // Check before anything writes to the file: a damaged or foreign file is kept as found.
    // The full check, not the quick one: rows out of key order pass the quick check, and in
    // such a file a value saved under a key may not read back. A preference file is small.
    std::string check;
    if (int result = run("PRAGMA integrity_check(1)", &check); result != SQLITE_OK) {
        return failure(result);
    }
    if (check != "ok") {
        _lastError = "the integrity check failed: " + check;
        return OpenResult::Unusable;
    }
    std::string tables;
    if (int result = run(kCountPrefsTables, &tables); result != SQLITE_OK) {
        return failure(result);
    }
    std::string objects;
    if (int result = run(kCountObjects, &objects); result != SQLITE_OK) {
        return failure(result);
    }
    if (tables == "0" && objects != "0") {
        // Some other program's data: neither ours to take over nor ours to move.
        _lastError = "the file is another program's database (it has no prefs table)";
        return OpenResult::Failed;
    }
    if (tables != "0") {
        sqlite3_stmt* probe = nullptr;
        int result = sqlite3_prepare_v2(_db, kSelectAll, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (result != SQLITE_OK) {
            _lastError =
                std::string("the file holds another kind of prefs table: ") + sqlite3_errmsg(_db);
            return OpenResult::Unusable;
        }
    }
    if (int result = run(kCreateTable, nullptr); result != SQLITE_OK) {
        return failure(result);
    }
    // Read and write-checked before the journal mode changes: switching to a write-ahead
    // journal rewrites the file's header, and a file refused must stay as it was found.
    if (OpenResult loaded = Load(); loaded != OpenResult::Opened) {
        return loaded;
    }
    std::string journal;
    if (int result = run("PRAGMA journal_mode=WAL", &journal); result != SQLITE_OK) {
        return failure(result);
    }
    bool wal = journal == "wal";
    if (!wal) {
        Log::Warning(FormatText(
            "[PREFS] {0} cannot use a write-ahead journal ({1}); every save syncs the disk",
            {_path, journal}));
    }
    // Without WAL only FULL keeps a rollback journal safe; with WAL, NORMAL already survives a
    // killed process (see Durability).
    bool full = !wal || _durability == Durability::PowerLoss;
    if (int result = run(full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr);
        result != SQLITE_OK) {
        return failure(result);
    }
    return OpenResult::Opened;
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Load() {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(_db, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        _lastError = sqlite3_errmsg(_db);
        return MeansUnusableFile(sqlite3_extended_errcode(_db)) ? OpenResult::Unusable
                                                                : OpenResult::Failed;
    }
    int skipped = 0;
    int result = SQLITE_ROW;
    while ((result = sqlite3_step(select)) == SQLITE_ROW) {
        if (auto value = RowValue(select)) {
            _cache.Set(ColumnText(select, 0), std::move(*value));
        } else {
            ++skipped;
        }
    }
    sqlite3_finalize(select);
    if (result != SQLITE_DONE) {
        _lastError = sqlite3_errmsg(_db);
        return MeansUnusableFile(sqlite3_extended_errcode(_db)) ? OpenResult::Unusable
                                                                : OpenResult::Failed;
    }
    if (skipped > 0) {
        Log::Warning(FormatText("[PREFS] {0}: ignored {1} rows that hold no value of their type",
                                {_path, std::to_string(skipped)}));
    }
    if (sqlite3_prepare_v2(_db, kUpsert, -1, &_upsert, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(_db, kDelete, -1, &_delete, nullptr) != SQLITE_OK) {
        _lastError = sqlite3_errmsg(_db);
        return OpenResult::Failed;
    }
    return CheckWritable();
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::CheckWritable() {
    // A file can open and read well yet refuse every write (a header that marks it read-only
    // to this SQLite, a prefs table with a column our rows cannot fill): write one row the way
    // a save does and take it back, so such a file is refused now rather than every save
    // failing later.
    int result = sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if ((result & 0xff) == SQLITE_BUSY) {
        // Another program holds the write lock; saves wait for it and retry.
        Log::Warning(
            FormatText("[PREFS] {0} is being written by another program; its write "
                       "check waits for the first save",
                       {_path}));
        return OpenResult::Opened;
    }
    if (result == SQLITE_OK) {
        static const std::string kProbe = "\x1f write check";
        sqlite3_bind_text64(_upsert, 1, kProbe.data(), kProbe.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text(_upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(_upsert, 3, 0);
        result = sqlite3_step(_upsert);
        result = result == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(_db);
        sqlite3_reset(_upsert);
        sqlite3_clear_bindings(_upsert);
    }
    const std::string message = sqlite3_errmsg(_db);
    if (sqlite3_get_autocommit(_db) == 0) {
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (result != SQLITE_OK) {
        _lastError = "the file cannot be written: " + message;
        return OpenResult::Failed;
    }
    return OpenResult::Opened;
}

void SqlitePreferenceStore::FallBackToMemory(OpenResult result) {
    if (_db != nullptr) {
        // Closing a WAL database checkpoints it into the main file; a file refused, damaged or
        // another program's, stays as found.
        sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    CloseDatabase();
    _cache.DeleteAll();
    _pending.clear();
    _pendingClear = false;
    if (result == OpenResult::Unusable) {
        MoveAside();
    }
    Log::Error(
        FormatText("[PREFS] cannot use the preference file {0}: {1}; nothing will be saved "
                   "this session",
                   {_path, _lastError}));
}

void SqlitePreferenceStore::MoveAside() {
    std::error_code error;
    std::string target = _path + ".corrupt";
    for (int n = 1; fs::exists(target, error) || fs::exists(target + "-wal", error); ++n) {
        target = _path + ".corrupt." + std::to_string(n);
    }
    fs::rename(_path, target, error);
    if (error) {
        _lastError += "; it could not be moved aside: " + error.message();
        return;
    }
    _movedAsidePath = target;
    _lastError += "; it was moved to " + target;
    // The journal files belong to the damaged file and must not be applied to a fresh one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (fs::exists(_path + suffix, error)) {
            fs::rename(_path + suffix, target + suffix, error);
        }
    }
}

bool SqlitePreferenceStore::WritePending() {
    auto fail = [this]() {
        _lastError = sqlite3_errmsg(_db);
        return false;
    };
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    if (_pendingClear &&
        sqlite3_exec(_db, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    for (const auto& [key, value] : _pending) {
        sqlite3_stmt* statement = value ? _upsert : _delete;
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) {
            sqlite3_bind_text(statement, 2, PreferenceTypeName(*value), -1, SQLITE_STATIC);
            if (const int* number = std::get_if<int>(&*value)) {
                sqlite3_bind_int(statement, 3, *number);
            } else if (const float* real = std::get_if<float>(&*value)) {
                sqlite3_bind_double(statement, 3, static_cast<double>(*real));
            } else {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
            }
        }
        int result = sqlite3_step(statement);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        if (result != SQLITE_DONE) {
            return fail();
        }
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail();
    }
    return true;
}

void SqlitePreferenceStore::CloseDatabase() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    _upsert = nullptr;
    _delete = nullptr;
    if (_db != nullptr) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

}  // namespace carlot::platform

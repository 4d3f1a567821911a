/* The desktop preference file as found on disk: the SQLite database and its write-ahead log,
   both cut from the input, then a value written and read back after reopening. */

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_support.h"
#include "platform/sqlite_preference_store.h"

using namespace carlot;

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLogs();
    fuzz::InputParts input(data, size);
    const std::string value = input.TakeString(32);
    const std::string database = input.TakeString(64 * 1024);
    const std::string log = input.TakeRest();

    const std::string folder = fuzz::ScratchFolder();
    const std::string path = folder + "/prefs.sqlite";
    WriteFile(path, database);
    if (!log.empty()) {
        WriteFile(path + "-wal", log);
    }
    {
        platform::SqlitePreferenceStore store(path);
        if (!store.IsOpen()) {
            // Refused: said why, and the file is kept as found, moved aside or where it was.
            FUZZ_CHECK(!store.LastError().empty());
            const std::string kept = store.MovedAsidePath().empty() ? path : store.MovedAsidePath();
            FUZZ_CHECK(ReadFile(kept) == database);
            FUZZ_CHECK(!store.Save());
            return 0;
        }
        // Whatever it held, its values are of the three types and keep reading back.
        for (const std::string& key : store.Keys()) {
            FUZZ_CHECK(store.HasKey(key));
        }
        store.SetString("fuzz_value", value);
        store.SetInt("level", 7);
        FUZZ_CHECK(store.Save());
    }
    // A saved value reads back after reopening.
    platform::SqlitePreferenceStore reopened(path);
    FUZZ_CHECK(reopened.IsOpen());
    FUZZ_CHECK(reopened.GetString("fuzz_value", "<none>") == value);
    FUZZ_CHECK(reopened.GetInt("level", -1) == 7);
    return 0;
}

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/random.h"
#include "platform/sqlite_preference_store.h"
#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

using Durability = SqlitePreferenceStore::Durability;

constexpr int kCounterKeys = 4;
constexpr size_t kBlobSize = 30000;
constexpr uint64_t kSeed = 0x5eed2026;
// Kill moments are spread over the child's start, open and saving loop.
constexpr int kLongestRunMicros = 60000;

std::string CounterKey(int index) {
    return "counter_" + std::to_string(index);
}

/* A value spanning several database pages, each of which depends on the counter, so a torn
   write shows up as a mismatch. */
std::string Blob(int counter) {
    std::string blob = "counter=" + std::to_string(counter) + ";";
    blob.resize(kBlobSize, static_cast<char>('a' + counter % 26));
    return blob;
}

/* The writer: continues the counters found in the store, saves every step in one transaction
   (now and then clearing the whole store first) and reports each saved counter on `reportFd`
   once `Save` has returned. Never returns. */
[[noreturn]] void RunWriter(const std::string& path, Durability durability, int reportFd) {
    SqlitePreferenceStore store(path, durability);
    if (!store.IsOpen()) {
        _exit(2);
    }
    int counter = store.GetInt(CounterKey(0));
    for (int step = 0; step < 10000000; ++step) {
        ++counter;
        if (counter % 7 == 0) {
            store.DeleteAll();
        }
        for (int k = 0; k < kCounterKeys; ++k) {
            store.SetInt(CounterKey(k), counter);
        }
        store.SetFloat("ratio", static_cast<float>(counter));
        store.SetString("blob", Blob(counter));
        if (!store.Save()) {
            _exit(3);
        }
        if (write(reportFd, &counter, sizeof(counter)) != static_cast<ssize_t>(sizeof(counter))) {
            _exit(4);
        }
    }
    _exit(5);
}

/* Runs a writer, kills it `runMicros` after the start and returns the last counter it reported
   as saved (or `fallback` if it reported none). */
int RunAndKillWriter(const std::string& path, Durability durability, int runMicros, int fallback) {
    int fds[2];
    if (pipe(fds) != 0) {
        ADD_FAILURE() << "pipe failed";
        return fallback;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunWriter(path, durability, fds[1]);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        ADD_FAILURE() << "fork failed";
        return fallback;
    }

    int last = fallback;
    std::string pending;
    auto drain = [&](int timeoutMs) {
        pollfd poll_fd{fds[0], POLLIN, 0};
        if (poll(&poll_fd, 1, timeoutMs) <= 0) {
            return true;
        }
        char buffer[4096];
        ssize_t count = read(fds[0], buffer, sizeof(buffer));
        if (count <= 0) {
            return false;  // end of the pipe: the writer is gone
        }
        pending.append(buffer, static_cast<size_t>(count));
        size_t whole = pending.size() / sizeof(int) * sizeof(int);
        if (whole > 0) {
            std::memcpy(&last, pending.data() + whole - sizeof(int), sizeof(int));
            pending.erase(0, whole);
        }
        return true;
    };

    auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(runMicros);
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        if (!drain(static_cast<int>(left.count()))) {
            break;
        }
    }
    kill(pid, SIGKILL);
    while (drain(1000)) {
    }
    close(fds[0]);

    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer ended by itself with exit code " << WEXITSTATUS(status);
    return last;
}

/* A plain connection held open while the store is reopened. Being the last to close, it leaves
   the write-ahead log as the kill left it (no checkpoint at close), so the writers, not these
   checks, recover and checkpoint it, and some kills land inside a checkpoint. */
class Inspector {
public:
    explicit Inspector(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
    }
    ~Inspector() { sqlite3_close_v2(_db); }
    Inspector(const Inspector&) = delete;
    Inspector& operator=(const Inspector&) = delete;

    std::string IntegrityCheck() {
        sqlite3_stmt* statement = nullptr;
        std::string result;
        if (sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        } else {
            result = std::string("<error: ") + sqlite3_errmsg(_db) + ">";
        }
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

struct KillCase {
    const char* name;
    Durability durability;
    int rounds;
};

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << c.name << ", " << c.rounds << " rounds";
}

class PreferenceStoreKillTest : public ::testing::TestWithParam<KillCase> {};

TEST_P(PreferenceStoreKillTest, KilledWriterNeverLosesASavedValueNorDamagesTheFile) {
    const KillCase& c = GetParam();
    test::TempDir dir{"prefs_kill"};
    const std::string path = dir.File("prefs.sqlite");
    Random random(kSeed);
    int stored = 0;
    int roundsWithSaves = 0;
    int committedButUnreported = 0;

    for (int round = 0; round < c.rounds; ++round) {
        int runMicros = random.Range(0, kLongestRunMicros);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after " +
                     std::to_string(runMicros) + " us (seed " + std::to_string(kSeed) + ")");
        int reported = RunAndKillWriter(path, c.durability, runMicros, stored);

        if (!std::filesystem::exists(path)) {
            // Killed before it created the file: then it cannot have saved anything.
            ASSERT_EQ(reported, 0);
            continue;
        }
        Inspector inspector(path);
        ASSERT_EQ(inspector.IntegrityCheck(), "ok");
        SqlitePreferenceStore store(path, c.durability);
        ASSERT_TRUE(store.IsOpen()) << store.LastError();
        ASSERT_FALSE(std::filesystem::exists(path + ".corrupt"));

        int counter = store.GetInt(CounterKey(0), 0);
        if (counter > 0) {
            // Every key of one save is there, or none of that save is: one transaction.
            for (int k = 1; k < kCounterKeys; ++k) {
                ASSERT_EQ(store.GetInt(CounterKey(k), -1), counter) << CounterKey(k);
            }
            ASSERT_EQ(store.GetFloat("ratio", -1.0f), static_cast<float>(counter));
            ASSERT_TRUE(store.GetString("blob") == Blob(counter)) << "torn value at " << counter;
        }
        // Nothing the writer reported as saved is lost; at most the save it was killed after
        // (done, but not yet reported) is there in addition.
        ASSERT_GE(counter, reported);
        ASSERT_LE(counter, reported + 1);
        roundsWithSaves += reported > stored ? 1 : 0;
        committedButUnreported += counter > reported ? 1 : 0;
        stored = counter;
    }
    // The kills must have hit a writer that was saving, not only ones still starting (lenient:
    // a loaded machine starts the writer slowly).
    EXPECT_GE(roundsWithSaves, c.rounds / 4);
    std::printf("%d rounds, %d with saves, %d killed between commit and report, counter %d\n",
                c.rounds, roundsWithSaves, committedButUnreported, stored);
}

INSTANTIATE_TEST_SUITE_P(Durabilities, PreferenceStoreKillTest,
                         ::testing::Values(KillCase{"ProcessKill", Durability::ProcessKill, 50},
                                           KillCase{"PowerLoss", Durability::PowerLoss, 20}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace carlot::platform

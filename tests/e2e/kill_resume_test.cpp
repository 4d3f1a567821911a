/*
 * Kills a playing game with SIGKILL and checks that a new game carries on from its last flush. A
 * forked child plays against a SQLite file through a store that mirrors every change in memory,
 * then sends the mirror's last saved snapshot through a pipe and dies. The parent uses that
 * snapshot as the expected content, first of the reopened file and then of a game resumed from it.
 * The pipe has to be drained before the child is waited for.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "clientsystem/handler_factory.h"
#include "e2e/whole_game.h"
#include "economy/currency_manager.h"
#include "gameplay/game_pref.h"
#include "gameplay/gameplay_manager.h"
#include "gameplay/run.h"
#include "gameplay/runtime_upgradable_data.h"
#include "platform/memory_preference_store.h"
#include "platform/sqlite_preference_store.h"
#include "support/temp_dir.h"

namespace carlot::test {
namespace {

/* The durable file store with a copy in memory, so the values of the last flush are known
   when the process is killed. */
class MirroredStore final : public platform::IPreferenceStore {
public:
    explicit MirroredStore(const std::string& path) : file(path) {}

    // Reads are answered by the file alone, so the game sees what the durable store gives back and
    // never the mirror.
    int GetInt(const std::string& k, int d) const override { return file.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) const override { return file.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override {
        return file.GetString(k, d);
    }
    void SetInt(const std::string& k, int v) override {
        file.SetInt(k, v);
        memory.SetInt(k, v);
    }
    void SetFloat(const std::string& k, float v) override {
        file.SetFloat(k, v);
        memory.SetFloat(k, v);
    }
    void SetString(const std::string& k, const std::string& v) override {
        file.SetString(k, v);
        memory.SetString(k, v);
    }
    bool HasKey(const std::string& k) const override { return file.HasKey(k); }
    void DeleteKey(const std::string& k) override {
        file.DeleteKey(k);
        memory.DeleteKey(k);
    }
    void DeleteAll() override {
        file.DeleteAll();
        memory.DeleteAll();
    }
    // The file's result is what the game gets. Should the file's save fail, the snapshot would be
    // ahead of the file and the parent's comparison would show it.
    bool Save() override {
        memory.Save();
        return file.Save();
    }
    std::vector<std::string> Keys() const override { return file.Keys(); }

    platform::SqlitePreferenceStore file;
    platform::MemoryPreferenceStore memory;
};

// Plays ten minutes and a seeded number of frames more against the file store, writes what
// the last flush held to `pipeFd`, then dies without any chance to save.
[[noreturn]] void PlayAndDie(const std::string& path, int pipeFd, int extraFrames) {
    MirroredStore store(path);
    WholeGame game(3, &store);
    game.PlayUntil(10 * 60.0);
    // The autoplayer does not act during these frames. At 1/30 second each, 17 frames add about
    // 0.57 seconds and 45 add 1.5, so the kill falls at different distances from the last flush.
    game.driver.RunFrames(extraFrames);
    // Takes the values as of the last Save, not the current ones; changes made since then are
    // meant to be lost.
    const std::string flushed = store.memory.LastSaved().ToJson().dump();
    size_t written = 0;
    // A pipe may accept only part of the text per call, so each write goes on from the bytes
    // already sent.
    while (written < flushed.size()) {
        const ssize_t n = write(pipeFd, flushed.data() + written, flushed.size() - written);
        if (n <= 0) {
            break;
        }
        written += static_cast<size_t>(n);
    }
    close(pipeFd);
    // SIGKILL cannot be caught, so no destructor or exit handler gets to flush or close the store.
    raise(SIGKILL);
    _exit(1);
}

// Reading ends only when every write end of the pipe is closed, the caller's own copy included.
std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

TEST(KillResumeTest, AKilledGameResumesFromItsLastFlush) {
    for (const int extraFrames : {0, 17, 45}) {
        SCOPED_TRACE(extraFrames);
        TempDir dir;
        const std::string path = dir.Path() + "/prefs.sqlite";
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child never leaves this branch, because PlayAndDie does not return; otherwise it
        // would run the parent's checks too.
        if (child == 0) {
            close(fds[0]);
            PlayAndDie(path, fds[1], extraFrames);
        }
        // Without this close the parent would hold a write end itself and ReadAll would wait
        // forever.
        close(fds[1]);
        // Read before waitpid: a snapshot larger than the pipe's buffer would block the child in
        // write while the parent waited for its end.
        const std::string flushedText = ReadAll(fds[0]);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Rules out a child that crashed or exited normally before reaching its own kill.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

        auto flushed =
            platform::MemoryPreferenceStore::FromJson(platform::Json::parse(flushedText));
        ASSERT_TRUE(flushed.has_value());
        const std::string runId = flushed->GetString("run_id_key", "r0");
        const std::string recordText =
            flushed->GetString(gameplay::GameplayManager::RecordKey(runId), "");
        ASSERT_FALSE(recordText.empty()) << "ten minutes of play saved no progress";

        {
            // The file holds exactly what the last flush held.
            platform::SqlitePreferenceStore reopened(path);
            ASSERT_TRUE(reopened.IsOpen());
            EXPECT_EQ(reopened.Keys(), flushed->Keys());
            // The type behind a key is not known here, so each one is read both as text and as a
            // whole number.
            for (const std::string& key : flushed->Keys()) {
                EXPECT_EQ(reopened.GetString(key, "?"), flushed->GetString(key, "?")) << key;
                EXPECT_EQ(reopened.GetInt(key, -7), flushed->GetInt(key, -7)) << key;
            }
        }

        // The game started again from the file plays on from there.
        platform::SqlitePreferenceStore store(path);
        // The seed differs from the child's 3, so matching state has to come from the file and not
        // from replaying the same game. The constructor has already run one frame when the checks
        // start.
        WholeGame resumed(4, &store);
        gameplay::GameplayManager& manager = *gameplay::GameplayManager::Instance();
        EXPECT_EQ(manager.GetRunId(), runId);
        const gameplay::GamePref saved =
            platform::Json::parse(recordText).get<gameplay::GamePref>();
        const gameplay::GamePref& live = manager.GetGamePref();
        EXPECT_EQ(platform::Json(live.upgradablePrefs).dump(),
                  platform::Json(saved.upgradablePrefs).dump());
        EXPECT_EQ(platform::Json(live.handlerPrefDataList).dump(),
                  platform::Json(saved.handlerPrefDataList).dump());
        EXPECT_EQ(platform::Json(live.manufacturerCountPairs).dump(),
                  platform::Json(saved.manufacturerCountPairs).dump());
        EXPECT_EQ(platform::Json(live.taskPref).dump(), platform::Json(saved.taskPref).dump());
        EXPECT_EQ(live.clientCount, saved.clientCount);
        // Station levels on the lot are the record's.
        for (clientsystem::HandlerFactory* station :
             manager.CurrentRunInstance()->GetHandlerFactories()) {
            const gameplay::UpgradablePref* pref =
                manager.GetUpgradablePref(station->GetCorrespondedRequest());
            // The level on the lot is one above the saved one: a saved currentLevel of 4 must
            // appear as 5. Locked stations and those without a saved entry are skipped.
            if (pref != nullptr && !station->IsLocked()) {
                EXPECT_EQ(station->GetRuntimeUpgradableData()->InGameCurrentLevel(),
                          pref->currentLevel + 1)
                    << EnumName(station->GetCorrespondedRequest());
            }
        }
        const foundation::IdleNumber cash =
            economy::CurrencyManager::Instance()->GetAmount(CurrencyType::Cash);
        // Cash has a preference key of its own outside the progress record, so it is checked
        // separately.
        const std::string cashText = flushed->GetString("resource_amount_Cash", "");
        ASSERT_FALSE(cashText.empty());
        EXPECT_EQ(cash, platform::Json::parse(cashText).get<foundation::IdleNumber>());
    }
}

}  // namespace
}  // namespace carlot::test

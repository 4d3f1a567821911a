/*
 * Tests a preference store that keeps its values in memory and saves them as one JSON document in
 * a named storage slot. The store loads in its constructor, setters change memory, and Save writes
 * the whole document if it differs from the last one written. The in-memory storage counts writes
 * and can refuse them on demand. Several checks open a second store on the same storage, to see
 * what a restart would find rather than what the first store remembers.
 */
#include "platform/document_preference_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"
#include "support/memory_document_storage.h"

namespace carlot::platform {
namespace {

using test::MemoryDocumentStorage;

TEST(DocumentPreferenceStoreTest, SaveWritesTheWholeDocumentAtOnceAndOnlyWhenItChanged) {
    MemoryDocumentStorage storage;
    DocumentPreferenceStore store(storage, "carlot");
    store.SetInt("coins", 12);
    store.SetString("run", "r0");
    EXPECT_TRUE(storage.texts.empty()) << "a write before Save would not be atomic";

    ASSERT_TRUE(store.Save());
    ASSERT_EQ(storage.texts.count("carlot"), 1u);
    // Both sides are parsed, so spacing in the stored text does not matter.
    EXPECT_EQ(Json::parse(storage.texts["carlot"]),
              Json::parse(R"({"coins": {"type": "int", "value": 12},
                              "run": {"type": "string", "value": "r0"}})"));
    EXPECT_EQ(storage.writes, 1);

    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.writes, 1) << "an unchanged document is not written again";
    // Changed and changed back: the content equals what is stored, so Save has nothing to write. A
    // flag set by each setter would not be enough to pass this.
    store.SetInt("coins", 13);
    store.SetInt("coins", 12);
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.writes, 1);
    store.DeleteKey("run");
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(storage.writes, 2);
    EXPECT_EQ(DocumentPreferenceStore(storage, "carlot").Keys(), std::vector<std::string>{"coins"});
}

TEST(DocumentPreferenceStoreTest, RefusedWritesKeepThePlayGoingReportOnceAndRetry) {
    MemoryDocumentStorage storage;
    DocumentPreferenceStore store(storage, "carlot");
    std::vector<std::string> reports;
    store.SetOnWriteFailure([&](const std::string& reason) { reports.push_back(reason); });
    // The capture must be in place before the first refused save for the error count below to
    // include it.
    LogCapture log(LogLevel::Error);

    storage.refuseWrites = true;
    store.SetInt("coins", 5);
    EXPECT_FALSE(store.Save());
    store.SetInt("coins", 6);
    EXPECT_FALSE(store.Save());
    // Nothing changed since the last attempt, yet this one must reach the storage too, because the
    // document there is still out of date.
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.WriteFailing());
    EXPECT_EQ(store.GetInt("coins"), 6) << "the game keeps its values in memory";
    ASSERT_EQ(reports.size(), 1u) << "one notice per failing spell, not one per save";
    EXPECT_NE(reports[0].find("QuotaExceededError"), std::string::npos) << reports[0];
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    // The storage counts refused attempts as well, so three saves make three.
    EXPECT_EQ(storage.writes, 3) << "every save tries again";

    storage.refuseWrites = false;
    // A save that succeeds ends the failing spell: it clears the state and the error text, and the
    // next failure counts as new.
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(store.WriteFailing());
    EXPECT_TRUE(store.LastError().empty());
    EXPECT_EQ(DocumentPreferenceStore(storage, "carlot").GetInt("coins"), 6);

    storage.refuseWrites = true;
    store.SetInt("coins", 7);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(reports.size(), 2u) << "a new failing spell is reported again";
    // The first store holds 7 in memory by now, while a fresh one still reads the 6 that was last
    // written.
    EXPECT_EQ(DocumentPreferenceStore(storage, "carlot").GetInt("coins"), 6)
        << "a refused write leaves the last good document";
}

TEST(DocumentPreferenceStoreTest,
     StoredTextThatIsNoPreferenceDocumentIsSetAsideAndPlayStartsAfresh) {
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"cut off", R"({"coins": {"type": "int", "val)"},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"value of the wrong type", R"({"coins": {"type": "int", "value": "many"}})"},
        {"unknown type", R"({"coins": {"type": "money", "value": 1}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryDocumentStorage storage;
        // The damaged text has to be in place before the store is constructed, because it is read
        // there. The log capture comes first for the same reason.
        storage.texts["carlot"] = c.text;
        LogCapture log(LogLevel::Error);
        DocumentPreferenceStore store(storage, "carlot");
        EXPECT_TRUE(store.Keys().empty());
        EXPECT_FALSE(store.LastError().empty());
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(store.SetAsideName(), "carlot.corrupt");
        // The old text is kept unchanged under a second name, so it can still be examined after
        // play has gone on.
        EXPECT_EQ(storage.texts["carlot.corrupt"], c.text);

        store.SetInt("coins", 3);
        ASSERT_TRUE(store.Save()) << "a fresh save replaces the damaged one";
        EXPECT_EQ(DocumentPreferenceStore(storage, "carlot").GetInt("coins"), 3);
        // The new save replaces the document under the main name and leaves the copy set aside
        // alone.
        EXPECT_EQ(storage.texts["carlot.corrupt"], c.text);
    }
}

TEST(DocumentPreferenceStoreTest, StringsThatAreNotUtf8AreSavedWithReplacementsInsteadOfFailing) {
    MemoryDocumentStorage storage;
    DocumentPreferenceStore store(storage, "carlot");
    store.SetString("name", "Lot \xff\xfe end");
    // A second, ordinary value shows that one bad string does not cost the rest of the document.
    store.SetInt("coins", 9);
    ASSERT_TRUE(store.Save());
    DocumentPreferenceStore reopened(storage, "carlot");
    EXPECT_EQ(reopened.GetInt("coins"), 9);
    // Each of the two bad bytes becomes its own U+FFFD, written EF BF BD in UTF-8.
    EXPECT_EQ(reopened.GetString("name"), "Lot \xef\xbf\xbd\xef\xbf\xbd end");
}

}  // namespace
}  // namespace carlot::platform

/*
 * Exercises preference stores that keep int, float and string values under string keys. One typed
 * suite drives a memory, an SQLite and a document store through the same small wrapper interface,
 * writing with Write, crossing a save or a restart, then checking with ExpectHolds and
 * ExpectAbsent. The memory tests after it look at the save count and the JSON form. The SQLite
 * tests work on a real file in a temporary folder, damage or lock it through raw bytes and a
 * second connection, and check what the store reports, what it logs and which bytes stay on disk.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/document_preference_store.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/memory_preference_store.h"
#include "platform/sqlite_preference_store.h"
#include "support/memory_document_storage.h"
#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Defaults that no stored value in the tables below equals.
constexpr int kIntDefault = -424242;
constexpr float kFloatDefault = -4242.5f;
const std::string kStringDefault = "<default>";

// One row of the value table. The contract tests use the name as the key, so names must be unique:
// the final count of Keys() is compared with the number of rows.
struct ValueCase {
    const char* name;
    // The initialiser picks the alternative, so 0 is stored as an int and 0.0f as a float. The two
    // zero rows are therefore different cases.
    PreferenceValue value;
};

// Adds one field at a time until the dumped text has at least `size` bytes, so the result is
// usually somewhat longer than asked. The object is dumped again on each pass, which is cheap only
// for sizes of a few kilobytes.
std::string JsonOfSize(size_t size) {
    Json document = Json::object();
    for (int i = 0; document.dump().size() < size; ++i) {
        document["field" + std::to_string(i)] = {{"m_value", 1.5 + i}, {"m_exponent", i}};
    }
    return document.dump();
}

// The table is built on the first call and shared afterwards, so a test can write in one loop and
// check in another against the same rows.
const std::vector<ValueCase>& ValueCases() {
    // "before\0after" needs its explicit length of 12 (6 + 1 + 5), because construction from a
    // plain C string would stop at the NUL and test just "before". The text "42" checks that a
    // string which looks like a number stays a string.
    static const std::vector<ValueCase> cases = {
        {"int_zero", 0},
        {"int_one", 1},
        {"int_negative", -17},
        {"int_min", INT_MIN},
        {"int_max", INT_MAX},
        {"float_zero", 0.0f},
        {"float_negative_zero", -0.0f},
        {"float_tenth", 0.1f},
        {"float_integral", 3.0f},
        {"float_smallest_denormal", std::numeric_limits<float>::denorm_min()},
        {"float_max", FLT_MAX},
        {"float_lowest", -FLT_MAX},
        {"float_infinity", std::numeric_limits<float>::infinity()},
        {"float_minus_infinity", -std::numeric_limits<float>::infinity()},
        {"float_nan", std::numeric_limits<float>::quiet_NaN()},
        {"string_empty", std::string()},
        {"string_plain", std::string("r0")},
        {"string_unicode", std::string("Zo\xc3\xab \xe2\x9c\x93 \xf0\x9f\x9a\x97")},
        {"string_embedded_nul", std::string("before\0after", 12)},
        {"string_quotes_and_lines", std::string("a \"quoted\"\nline\\ and 'tick'; DROP TABLE")},
        {"string_number_text", std::string("42")},
        {"string_json_2k", JsonOfSize(2048)},
        {"string_large", std::string(200000, 'x')},
    };
    return cases;
}

// Builds the label for trace messages. Strings are cut to their first 40 bytes, so the 200000-byte
// case does not flood the output.
std::string Describe(const PreferenceValue& value) {
    if (const int* number = std::get_if<int>(&value)) {
        return "int " + std::to_string(*number);
    }
    if (const float* real = std::get_if<float>(&value)) {
        char text[64];
        // %a prints the exact binary value, so neighbouring floats and the two zeros, which a
        // short decimal form could blur, look different in a failure message.
        std::snprintf(text, sizeof(text), "float %a", static_cast<double>(*real));
        return text;
    }
    // int and float have returned above, so std::get can't throw while the variant holds just
    // these three types. A fourth alternative would need its own branch here.
    const auto& text = std::get<std::string>(value);
    return "string of " + std::to_string(text.size()) + " bytes: " + text.substr(0, 40);
}

/* Exact float equality: tells -0 from +0 and accepts NaN for NaN. */
bool SameFloat(float a, float b) {
    // Must come before the memcmp, since two NaNs may carry different bits, for instance after a
    // trip through the text "NaN".
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // A plain == would call 0.0f and -0.0f equal. Their bytes differ in the sign bit, so a store
    // that loses the sign is caught.
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

/* Checks that `key` holds `expected` and reads as the default through the other two types. */
void ExpectHolds(const IPreferenceStore& store, const std::string& key,
                 const PreferenceValue& expected) {
    SCOPED_TRACE("key \"" + key + "\" should hold " + Describe(expected));
    EXPECT_TRUE(store.HasKey(key));
    int asInt = store.GetInt(key, kIntDefault);
    float asFloat = store.GetFloat(key, kFloatDefault);
    std::string asString = store.GetString(key, kStringDefault);
    // Exactly one of these pointers is non-null, and the other two readings are expected to be the
    // defaults. For an expected 7 the reads must give 7, -4242.5f and "<default>", so a store that
    // converts between types fails.
    const int* number = std::get_if<int>(&expected);
    const float* real = std::get_if<float>(&expected);
    const std::string* text = std::get_if<std::string>(&expected);
    EXPECT_EQ(asInt, number != nullptr ? *number : kIntDefault);
    EXPECT_TRUE(SameFloat(asFloat, real != nullptr ? *real : kFloatDefault))
        << "read float " << asFloat;
    // Comparing inside EXPECT_TRUE keeps the contents out of the failure message; EXPECT_EQ would
    // print both strings in full.
    EXPECT_TRUE(asString == (text != nullptr ? *text : kStringDefault))
        << "read string of " << asString.size() << " bytes";
}

// The getters alone can't prove absence, because a key that holds another type also gives the
// default. HasKey settles that, and the three reads show that no type is left behind.
void ExpectAbsent(const IPreferenceStore& store, const std::string& key) {
    SCOPED_TRACE("key \"" + key + "\" should be absent");
    EXPECT_FALSE(store.HasKey(key));
    EXPECT_EQ(store.GetInt(key, kIntDefault), kIntDefault);
    EXPECT_TRUE(SameFloat(store.GetFloat(key, kFloatDefault), kFloatDefault));
    EXPECT_EQ(store.GetString(key, kStringDefault), kStringDefault);
}

// Calls the setter that matches the type held by the variant, so one table can drive all three
// setters.
void Write(IPreferenceStore& store, const std::string& key, const PreferenceValue& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // The branches must be chosen at compile time: the lambda is instantiated for each
            // alternative, and with a plain if the SetString call would have to compile for an int
            // too.
            if constexpr (std::is_same_v<T, int>) {
                store.SetInt(key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                store.SetFloat(key, v);
            } else {
                store.SetString(key, v);
            }
        },
        value);
}

// ---------------------------------------------------------------------------------------------
// The contract, run against every backend. `Reopen` is a restart of the program: what the last
// Save made durable is back, everything after it is gone.

class MemoryBackend {
public:
    // The reference is good until the next Reopen, which destroys the store behind it. Tests call
    // Store() again for each use instead of keeping it.
    IPreferenceStore& Store() { return *_store; }
    // The new store is built from LastSaved() before the assignment destroys the old one. Changes
    // made after the last Save disappear with the old object.
    void Reopen() { _store = std::make_unique<MemoryPreferenceStore>(_store->LastSaved()); }

private:
    std::unique_ptr<MemoryPreferenceStore> _store = std::make_unique<MemoryPreferenceStore>();
};

// _dir is declared before _store, so on destruction the store goes first and has let go of its
// file by the time the folder object is destroyed.
class SqliteBackend {
public:
    // The first open and a restart share one path. ASSERT_TRUE returns from the function it stands
    // in, so it lives in the void Reopen and not in the constructor.
    SqliteBackend() { Reopen(); }
    IPreferenceStore& Store() { return *_store; }
    void Reopen() {
        // The old store must be gone before the new one opens. Without this line make_unique would
        // open the file while the old connection still held it, which is not what a restart looks
        // like.
        _store.reset();
        _store = std::make_unique<SqlitePreferenceStore>(_dir.File("prefs.sqlite"));
        ASSERT_TRUE(_store->IsOpen()) << _store->LastError();
    }

private:
    TempDir _dir{"prefs"};
    std::unique_ptr<SqlitePreferenceStore> _store;
};

// The storage plays the part of the disk: Reopen replaces the store and hands the same _storage
// and document name to the next one. It is declared first so that it outlives the store.
class DocumentBackend {
public:
    DocumentBackend() { Reopen(); }
    IPreferenceStore& Store() { return *_store; }
    void Reopen() {
        _store.reset();
        _store = std::make_unique<DocumentPreferenceStore>(_storage, "prefs");
        // For this backend an empty LastError is the sign that opening worked.
        ASSERT_TRUE(_store->LastError().empty()) << _store->LastError();
    }

private:
    test::MemoryDocumentStorage _storage;
    std::unique_ptr<DocumentPreferenceStore> _store;
};

// GoogleTest builds a new fixture for each test, so every test starts with its own empty backend.
template <class Backend>
class PreferenceStoreContractTest : public ::testing::Test {
protected:
    IPreferenceStore& Store() { return _backend.Store(); }
    // A failed Save returns from this helper before the reopen, but the calling test goes on.
    // Failures reported after that one come from a store that was not restarted.
    void SaveAndReopen() {
        ASSERT_TRUE(Store().Save());
        _backend.Reopen();
    }
    void Reopen() { _backend.Reopen(); }

private:
    Backend _backend;
};

// Supplies the readable suffix of the typed suite, as in PreferenceStoreContractTest/Sqlite. The
// last branch names any type not listed above it, so a new backend needs its own branch or it is
// reported as "Document".
struct BackendNames {
    template <class T>
    static std::string GetName(int) {
        if constexpr (std::is_same_v<T, MemoryBackend>) {
            return "Memory";
        } else if constexpr (std::is_same_v<T, SqliteBackend>) {
            return "Sqlite";
        } else {
            return "Document";
        }
    }
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, DocumentBackend>;
TYPED_TEST_SUITE(PreferenceStoreContractTest, Backends, BackendNames);

TYPED_TEST(PreferenceStoreContractTest, EveryValueReadsBackAsItsOwnTypeOnly) {
    // All rows are written before the first check, so a write that disturbs another key shows up
    // as well.
    for (const auto& c : ValueCases()) {
        Write(this->Store(), c.name, c.value);
    }
    // This pass reads values that have not been saved yet; the one after SaveAndReopen reads what
    // was made durable. A store may serve the two from different places.
    for (const auto& c : ValueCases()) {
        ExpectHolds(this->Store(), c.name, c.value);
    }
    this->SaveAndReopen();
    for (const auto& c : ValueCases()) {
        ExpectHolds(this->Store(), c.name, c.value);
    }
    // Catches extra entries, for example a key that got cut at an odd character or a second row
    // for one value.
    EXPECT_EQ(this->Store().Keys().size(), ValueCases().size());
}

TYPED_TEST(PreferenceStoreContractTest, MissingKeyGivesTheDefaults) {
    ExpectAbsent(this->Store(), "run_id_key");
    // Without a second argument the getters fall back to 0, 0.0f and the empty string.
    EXPECT_EQ(this->Store().GetInt("level"), 0);
    EXPECT_EQ(this->Store().GetFloat("level"), 0.0f);
    EXPECT_EQ(this->Store().GetString("level"), "");
    EXPECT_EQ(this->Store().GetString("run_id_key", "r0"), "r0");
    // Asking for a missing key, even with a default, must not create it.
    EXPECT_TRUE(this->Store().Keys().empty());
}

TYPED_TEST(PreferenceStoreContractTest, KeysAreUsedExactly) {
    // Keys that differ only in case, white space or an empty key are all distinct keys.
    const std::vector<std::pair<std::string, int>> keys = {
        {"level", 1}, {"Level", 2}, {"level ", 3}, {"", 4}, {"game_pref_key_r0", 5}};
    for (const auto& [key, value] : keys) {
        this->Store().SetInt(key, value);
    }
    this->SaveAndReopen();
    for (const auto& [key, value] : keys) {
        ExpectHolds(this->Store(), key, value);
    }
    // Keys come back sorted by byte value: the empty key first, then 'L' (0x4C) before 'g' (0x67)
    // before 'l' (0x6C), and "level" before the longer "level ".
    EXPECT_EQ(this->Store().Keys(),
              (std::vector<std::string>{"", "Level", "game_pref_key_r0", "level", "level "}));
}

TYPED_TEST(PreferenceStoreContractTest, OverwriteWithAnotherTypeReplacesTheValue) {
    // The loops run all nine ordered pairs, including a type followed by itself.
    const std::vector<PreferenceValue> values = {7, 2.5f, std::string("seven")};
    for (const auto& first : values) {
        for (const auto& second : values) {
            SCOPED_TRACE(Describe(first) + " then " + Describe(second));
            // Clears what the previous pair left behind. This deletion is itself unsaved, so the
            // next Save has to carry out both the removal and the new write.
            this->Store().DeleteAll();
            // Unsaved overwrite, then an overwrite of a value that is already in the file.
            Write(this->Store(), "key", first);
            Write(this->Store(), "key", second);
            ExpectHolds(this->Store(), "key", second);
            this->SaveAndReopen();
            ExpectHolds(this->Store(), "key", second);
            // The file now holds `second`, and it is replaced by `first`. With 7 and "seven", the
            // saved string must give way to the int, and GetString must return its default again.
            Write(this->Store(), "key", first);
            this->SaveAndReopen();
            ExpectHolds(this->Store(), "key", first);
            // A store that kept one entry per type would list the key twice here.
            EXPECT_EQ(this->Store().Keys(), std::vector<std::string>{"key"});
        }
    }
}

TYPED_TEST(PreferenceStoreContractTest, DeleteKeyRemovesOnlyThatKey) {
    this->Store().SetInt("a", 1);
    this->Store().SetString("b", "two");
    this->Store().SetFloat("c", 3.0f);
    this->SaveAndReopen();

    this->Store().DeleteKey("b");
    // Deleting a key that does not exist must neither fail the next Save nor bring the key into
    // being.
    this->Store().DeleteKey("never_written");
    // The removal shows at once, before it is saved.
    ExpectAbsent(this->Store(), "b");
    ExpectHolds(this->Store(), "a", 1);
    this->SaveAndReopen();
    ExpectAbsent(this->Store(), "b");
    ExpectAbsent(this->Store(), "never_written");
    ExpectHolds(this->Store(), "a", 1);
    ExpectHolds(this->Store(), "c", 3.0f);
    EXPECT_EQ(this->Store().Keys(), (std::vector<std::string>{"a", "c"}));
}

TYPED_TEST(PreferenceStoreContractTest, LastChangeBeforeSaveWins) {
    this->Store().SetInt("deleted_then_set", 1);
    this->Store().SetInt("set_then_deleted", 1);
    this->SaveAndReopen();

    // Each key below gets two opposite changes within one save, so a store that groups its writes
    // and deletes without minding their order gives the wrong result. This key also changes from
    // int to string.
    this->Store().DeleteKey("deleted_then_set");
    this->Store().SetString("deleted_then_set", "back");
    this->Store().SetInt("set_then_deleted", 2);
    this->Store().DeleteKey("set_then_deleted");
    // This key was not in the saved state, so its deletion meets nothing but an unsaved write,
    // which must not reach the next Save.
    this->Store().SetInt("new_then_deleted", 3);
    this->Store().DeleteKey("new_then_deleted");
    this->SaveAndReopen();

    ExpectHolds(this->Store(), "deleted_then_set", std::string("back"));
    ExpectAbsent(this->Store(), "set_then_deleted");
    ExpectAbsent(this->Store(), "new_then_deleted");
}

TYPED_TEST(PreferenceStoreContractTest, DeleteAllRemovesEveryKeyButKeepsLaterWrites) {
    this->Store().SetInt("old_a", 1);
    this->Store().SetString("old_b", "b");
    this->SaveAndReopen();

    // DeleteAll has to drop unsaved values as well as saved ones.
    this->Store().SetInt("unsaved", 5);
    this->Store().DeleteAll();
    EXPECT_TRUE(this->Store().Keys().empty());
    ExpectAbsent(this->Store(), "old_a");
    // The same key is in the saved state, wiped, and written again. If Save applied the wipe after
    // the new writes, the 9 would be lost; if it left the wipe out, "old_b" would come back.
    this->Store().SetInt("old_a", 9);
    this->Store().SetFloat("after", 0.5f);
    this->SaveAndReopen();

    ExpectHolds(this->Store(), "old_a", 9);
    ExpectHolds(this->Store(), "after", 0.5f);
    ExpectAbsent(this->Store(), "old_b");
    ExpectAbsent(this->Store(), "unsaved");
    EXPECT_EQ(this->Store().Keys(), (std::vector<std::string>{"after", "old_a"}));
}

TYPED_TEST(PreferenceStoreContractTest, ReopenWithoutSaveDropsTheChanges) {
    this->Store().SetInt("level", 1);
    this->Store().SetString("kept", "yes");
    this->SaveAndReopen();

    // An overwrite, a new key and a deletion are all left unsaved, and the restart must undo each
    // of them.
    this->Store().SetInt("level", 2);
    this->Store().SetInt("new", 3);
    this->Store().DeleteKey("kept");
    this->Reopen();
    ExpectHolds(this->Store(), "level", 1);
    ExpectHolds(this->Store(), "kept", std::string("yes"));
    ExpectAbsent(this->Store(), "new");

    // An unsaved wipe must be undone in the same way, so both saved keys return.
    this->Store().DeleteAll();
    this->Reopen();
    EXPECT_EQ(this->Store().Keys(), (std::vector<std::string>{"kept", "level"}));
}

TYPED_TEST(PreferenceStoreContractTest, SaveWithoutChangesSucceedsAndKeepsValues) {
    // Nothing has been written yet, and a Save with nothing to do still counts as a success.
    EXPECT_TRUE(this->Store().Save());
    this->Store().SetInt("level", 4);
    EXPECT_TRUE(this->Store().Save());
    // The second Save in a row has no changes left, and it must not lose what the first one
    // stored.
    EXPECT_TRUE(this->Store().Save());
    this->Reopen();
    ExpectHolds(this->Store(), "level", 4);
}

// ---------------------------------------------------------------------------------------------
// Memory backend: flush counting and the document form.

TEST(MemoryPreferenceStoreTest, SaveCountsEveryFlushAndKeepsTheSavedState) {
    MemoryPreferenceStore store;
    EXPECT_EQ(store.SaveCount(), 0);
    store.SetInt("a", 1);
    // Before the first Save the saved state is empty, although the store itself already holds "a".
    EXPECT_TRUE(store.LastSaved().Keys().empty());
    store.Save();
    store.SetInt("a", 2);
    store.Save();
    // Nothing changed since the previous Save, but the call is counted all the same, which gives
    // the 3 below.
    store.Save();
    store.SetInt("a", 3);
    EXPECT_EQ(store.SaveCount(), 3);
    // The later write of 3 was not flushed, so the saved state still holds 2.
    EXPECT_EQ(store.LastSaved().GetInt("a"), 2);
    // The saved state is a store of its own, and its count starts at zero.
    EXPECT_EQ(store.LastSaved().SaveCount(), 0);
}

TEST(MemoryPreferenceStoreTest, DocumentHasTheDocumentedForm) {
    MemoryPreferenceStore store;
    store.SetString("run_id_key", "r1");
    store.SetInt("level", 3);
    store.SetFloat("volume", 0.5f);
    store.SetFloat("broken", std::numeric_limits<float>::quiet_NaN());
    // The entries are sorted by key, whatever the order of the writes. JSON has no number for NaN,
    // so it is written as the word "NaN" while its type stays "float".
    EXPECT_EQ(store.ToJson().dump(), R"({"broken":{"type":"float","value":"NaN"},)"
                                     R"("level":{"type":"int","value":3},)"
                                     R"("run_id_key":{"type":"string","value":"r1"},)"
                                     R"("volume":{"type":"float","value":0.5}})");
    EXPECT_EQ(MemoryPreferenceStore().ToJson().dump(), "{}");
}

TEST(MemoryPreferenceStoreTest, DocumentRoundTripsEveryValueThroughText) {
    MemoryPreferenceStore store;
    for (const auto& c : ValueCases()) {
        Write(store, c.name, c.value);
    }
    std::string error;
    // Going through text, and not just through the Json object, also tests how numbers are printed
    // and parsed: 0.1f, the smallest denormal and -0.0f must return with the same bits.
    auto copy = MemoryPreferenceStore::FromJson(Json::parse(store.ToJson().dump()), &error);
    ASSERT_TRUE(copy.has_value()) << error;
    for (const auto& c : ValueCases()) {
        ExpectHolds(*copy, c.name, c.value);
    }
    EXPECT_EQ(copy->Keys(), store.Keys());
    // A handed-over document is saved state: a restart of the receiving side keeps it.
    ExpectHolds(copy->LastSaved(), "int_max", INT_MAX);
}

TEST(MemoryPreferenceStoreTest, MalformedDocumentsAreRejectedWhole) {
    struct Case {
        const char* name;
        const char* document;
        // A piece of text the error must contain: the offending key in quotes, or "object" when
        // the document as a whole has the wrong shape.
        const char* mentions;
    };
    // The two range cases lie one step outside int, at 2147483648 and -2147483649. The valid "ok"
    // entry beside the bad "a" shows that no partial store is returned, and "nan" shows that the
    // float words must match in case.
    const Case cases[] = {
        {"array", R"([{"type":"int","value":1}])", "object"},
        {"entry_not_object", R"({"ok":{"type":"int","value":1},"a":5})", "\"a\""},
        {"missing_type", R"({"a":{"value":1}})", "\"a\""},
        {"missing_value", R"({"a":{"type":"int"}})", "\"a\""},
        {"unknown_type", R"({"a":{"type":"bool","value":true}})", "\"a\""},
        {"int_with_fraction", R"({"a":{"type":"int","value":1.5}})", "\"a\""},
        {"int_too_large", R"({"a":{"type":"int","value":2147483648}})", "\"a\""},
        {"int_too_small", R"({"a":{"type":"int","value":-2147483649}})", "\"a\""},
        {"int_as_text", R"({"a":{"type":"int","value":"1"}})", "\"a\""},
        {"float_as_other_text", R"({"a":{"type":"float","value":"nan"}})", "\"a\""},
        {"float_null", R"({"a":{"type":"float","value":null}})", "\"a\""},
        {"string_as_number", R"({"a":{"type":"string","value":1}})", "\"a\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(MemoryPreferenceStore::FromJson(Json::parse(c.document), &error).has_value());
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
    // Limits of int and the float words are accepted.
    auto edges = MemoryPreferenceStore::FromJson(Json::parse(
        R"({"max":{"type":"int","value":2147483647},"min":{"type":"int","value":-2147483648},)"
        R"("inf":{"type":"float","value":"-Infinity"},"f":{"type":"float","value":2}})"));
    ASSERT_TRUE(edges.has_value());
    ExpectHolds(*edges, "max", INT_MAX);
    ExpectHolds(*edges, "min", INT_MIN);
    ExpectHolds(*edges, "inf", -std::numeric_limits<float>::infinity());
    // The document gives this value as 2, without a fraction. The "type" field decides that it is
    // a float, not the way the number is written.
    ExpectHolds(*edges, "f", 2.0f);
}

// ---------------------------------------------------------------------------------------------
// SQLite backend: the file itself.

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes exact. A file that can't be opened reads as an empty string,
    // just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    // Truncation replaces the old contents entirely. The stream closes on return, so a store
    // opened next sees all the bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

/* A second, independent connection to the store file, as another process would see it. */
class RawConnection {
public:
    // Without `create`, a missing file is an open failure, so a test that looks at the wrong path
    // fails here and does not quietly get a new, empty database.
    explicit RawConnection(const std::string& path, bool create = false) {
        int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &_db, flags, nullptr), SQLITE_OK);
    }
    ~RawConnection() { sqlite3_close_v2(_db); }
    // A copy would close the same handle a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    /* The first column of the first row, or "<error: ...>". */
    std::string Query(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::string first = "<no row>";
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            // A failed prepare leaves the statement null, so there is nothing to finalize on this
            // path.
            return std::string("<error: ") + sqlite3_errmsg(_db) + ">";
        }
        int step = sqlite3_step(statement);
        if (step == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            // SQLite turns a number into text here, so an int value of 3 compares as "3". The
            // pointer dies with the statement, so the text is copied into `first` before the
            // finalize below.
            first = text != nullptr ? reinterpret_cast<const char*>(text) : "<null>";
        } else if (step != SQLITE_DONE) {
            first = std::string("<error: ") + sqlite3_errmsg(_db) + ">";
        }
        sqlite3_finalize(statement);
        return first;
    }
    // Runs all statements in the text, separated by semicolons, and returns the SQLite result code
    // for the caller to check.
    int Exec(const std::string& sql) {
        return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr);
    }

private:
    sqlite3* _db = nullptr;
};

class SqlitePreferenceStoreTest : public ::testing::Test {
protected:
    TempDir dir{"prefs"};
    // Built from `dir`, which must therefore be declared first. No file exists at this path until
    // a test or a store creates one.
    std::string path = dir.File("prefs.sqlite");
};

TEST_F(SqlitePreferenceStoreTest, SaveCommitsToTheFileInWalModeAndOnlySaveDoes) {
    SqlitePreferenceStore store(path);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    EXPECT_TRUE(store.LastError().empty());
    store.SetInt("level", 3);
    store.SetString("run_id_key", "r2");
    ASSERT_TRUE(store.Save());
    // These two changes stay pending, so the second connection must still read 3 and find no
    // "unsaved" row.
    store.SetInt("level", 4);
    store.SetInt("unsaved", 1);

    // Seen by another connection while the store is still open: committed, not merely cached.
    RawConnection other(path);
    // WAL mode is recorded in the database file, so a new connection reports it without having set
    // it.
    EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(other.Query("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'level'"), "3");
    EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'run_id_key'"), "r2");
    EXPECT_EQ(other.Query("SELECT count(*) FROM prefs WHERE key = 'unsaved'"), "0");
}

TEST_F(SqlitePreferenceStoreTest, BothDurabilitiesKeepSavedValues) {
    for (auto durability : {SqlitePreferenceStore::Durability::ProcessKill,
                            SqlitePreferenceStore::Durability::PowerLoss}) {
        // Gives the second durability a fresh file; in the first round there is nothing to remove,
        // which is not an error.
        fs::remove(path);
        {
            // The inner scope closes this store before the next one opens the file, so the value
            // must come from disk.
            SqlitePreferenceStore store(path, durability);
            ASSERT_TRUE(store.IsOpen()) << store.LastError();
            store.SetFloat("volume", 0.25f);
            ASSERT_TRUE(store.Save());
        }
        SqlitePreferenceStore reopened(path, durability);
        ExpectHolds(reopened, "volume", 0.25f);
        RawConnection other(path);
        EXPECT_EQ(other.Query("PRAGMA journal_mode"), "wal");
    }
}

/* A store file with enough rows to span several pages. */
void CreateFilledStore(const std::string& path) {
    SqlitePreferenceStore store(path);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    const std::string record = JsonOfSize(300);
    // 200 records of at least 300 bytes make 60000 bytes or more, well past a dozen pages of 4096
    // bytes. The cases that damage or cut the file after its first pages rely on that.
    for (int i = 0; i < 200; ++i) {
        store.SetString("game_pref_key_r" + std::to_string(i), record);
    }
    ASSERT_TRUE(store.Save());
}

// Captureless lambdas convert to the function pointer. The returned bytes are what the file held
// when it was handed over, to be compared with the file after the store has dealt with it.
struct UnusableFileCase {
    const char* name;
    std::string (*make)(const std::string& path);  // writes the file, returns its bytes
};

// The cases fail at different depths: no database at all, a good signature with nothing behind it,
// a readable schema with broken or missing pages, pages that are sound one by one but wrongly
// ordered, and a sound database with other columns.
const UnusableFileCase kUnusableFiles[] = {
    {"text_file",
     [](const std::string& path) {
         WriteFile(path, "this is not a database, it is a note\n");
         return ReadFile(path);
     }},
    {"header_then_garbage",
     [](const std::string& path) {
         // The explicit length keeps the NUL that ends the 16-byte SQLite signature; the plain C
         // string constructor would drop it.
         std::string bytes("SQLite format 3\0", 16);
         bytes += std::string(8192, '\x5a');
         WriteFile(path, bytes);
         return bytes;
     }},
    {"damaged_pages",
     [](const std::string& path) {
         CreateFilledStore(path);
         std::string bytes = ReadFile(path);
         // Page 1 (the schema) stays, the pages after it are overwritten.
         for (size_t i = 4096; i < bytes.size(); ++i) {
             // The value depends on the offset, so the damage is the same on each run and
             // neighbouring bytes differ: offset 4096 gets 0xA5, offset 4097 gets 0xBA.
             bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
         }
         WriteFile(path, bytes);
         return bytes;
     }},
    {"truncated",
     [](const std::string& path) {
         CreateFilledStore(path);
         // Keeps the first three pages, 12288 bytes, so the remaining pages refer to others that
         // are no longer in the file.
         std::string bytes = ReadFile(path).substr(0, 4096 * 3);
         WriteFile(path, bytes);
         return bytes;
     }},
    {"rows_out_of_key_order",
     [](const std::string& path) {
         {
             SqlitePreferenceStore store(path);
             store.SetString("key_a", "first");
             store.SetString("key_b", "second");
             EXPECT_TRUE(store.Save());
         }
         // Each page reads well, but the keys no longer run in order: a lookup by key would
         // miss "key_c", and a value saved under it would not read back after reopening.
         std::string bytes = ReadFile(path);
         const size_t at = bytes.find("key_a");
         EXPECT_NE(at, std::string::npos);
         // The key must occur once in the file, or the edit below might change a stray copy and
         // leave the real row alone.
         EXPECT_EQ(bytes.find("key_a", at + 1), std::string::npos);
         // Replaces the last letter of "key_a". The length stays the same, so no size or offset in
         // the page changes, and the rows now run "key_c", "key_b".
         bytes[at + 4] = 'c';
         WriteFile(path, bytes);
         return bytes;
     }},
    {"foreign_database",
     [](const std::string& path) {
         {
             RawConnection other(path, true);
             // The table has the store's name but not its columns, so the file is moved aside. A
             // database without any prefs table is treated differently: it is left where it is.
             other.Exec("CREATE TABLE prefs(name TEXT, amount INTEGER)");
             other.Exec("INSERT INTO prefs VALUES('coins', 5)");
         }
         return ReadFile(path);
     }},
};

TEST_F(SqlitePreferenceStoreTest, UnusableFileIsMovedAsideAndTheGameRunsFromMemory) {
    for (const auto& c : kUnusableFiles) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the ".corrupt" names apart; in a shared folder the second
        // case would get ".corrupt.1".
        TempDir caseDir{"prefs"};
        const std::string file = caseDir.File("prefs.sqlite");
        const std::string original = c.make(file);
        ASSERT_FALSE(original.empty());
        {
            // Capturing starts after the file was made, so messages from the stores used to build
            // it don't count.
            LogCapture log;
            SqlitePreferenceStore store(file);
            EXPECT_FALSE(store.IsOpen());
            EXPECT_FALSE(store.LastError().empty());
            EXPECT_TRUE(log.Contains(file, LogLevel::Error)) << store.LastError();
            EXPECT_EQ(store.MovedAsidePath(), file + ".corrupt");
            EXPECT_TRUE(ReadFile(file + ".corrupt") == original)
                << "the bad file must stay as found";
            EXPECT_FALSE(fs::exists(file));

            // Usable in memory; saving reports that nothing reaches the disk.
            EXPECT_TRUE(store.Keys().empty());
            // The setters and getters go on working without a file, so callers need no special
            // path. The false from Save is how they learn that the value will not last.
            store.SetInt("level", 2);
            EXPECT_EQ(store.GetInt("level"), 2);
            EXPECT_FALSE(store.Save());
        }
        // The next start begins a fresh file; the moved file is untouched.
        SqlitePreferenceStore fresh(file);
        EXPECT_TRUE(fresh.IsOpen()) << fresh.LastError();
        EXPECT_TRUE(fresh.Keys().empty());
        EXPECT_TRUE(ReadFile(file + ".corrupt") == original) << "the moved file was changed";
    }
}

// Files that open and read well but refuse every write. Such a file used to be reported as
// open; every save then failed and the game's progress never reached it.
const UnusableFileCase kUnwritableFiles[] = {
    {"header_marks_it_read_only_to_this_sqlite",
     [](const std::string& path) {
         CreateFilledStore(path);
         std::string bytes = ReadFile(path);
         bytes[18] = 3;  // a file format write version newer than this SQLite writes
         WriteFile(path, bytes);
         return bytes;
     }},
    {"prefs_table_with_a_constrained_column_of_its_own",
     [](const std::string& path) {
         {
             RawConnection db(path, true);
             // The owner column is NOT NULL and has no default, so reading key, type and value
             // works while an insert that leaves owner out is refused.
             db.Exec(
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                 "value, owner TEXT NOT NULL) WITHOUT ROWID");
             db.Exec("INSERT INTO prefs VALUES('level', 'int', 4, 'someone')");
         }
         return ReadFile(path);
     }},
};

TEST_F(SqlitePreferenceStoreTest, AFileThatRefusesWritesIsRefusedAtOpenAndKeptAsFound) {
    for (const auto& c : kUnwritableFiles) {
        SCOPED_TRACE(c.name);
        TempDir caseDir{"prefs"};
        const std::string file = caseDir.File("prefs.sqlite");
        ASSERT_FALSE(c.make(file).empty());
        // The temporary connection closes at the end of this statement. The bytes are read after
        // it, so the later comparison measures what the store does and not what this query did.
        const std::string rows = RawConnection(file).Query("SELECT count(*) FROM prefs");
        const std::string bytes = ReadFile(file);
        {
            LogCapture log;
            SqlitePreferenceStore store(file);
            EXPECT_FALSE(store.IsOpen());
            EXPECT_NE(store.LastError().find("cannot be written"), std::string::npos)
                << store.LastError();
            EXPECT_TRUE(log.Contains(file, LogLevel::Error));
            EXPECT_TRUE(store.MovedAsidePath().empty()) << "not damaged: it stays where it is";
            // This write stays in memory, and the comparison below shows that it left no trace in
            // the file.
            store.SetInt("level", 5);
            EXPECT_FALSE(store.Save());
        }
        // Byte for byte: not even its journal mode in the header was switched.
        EXPECT_TRUE(ReadFile(file) == bytes) << "the refused file was changed";
        EXPECT_EQ(RawConnection(file).Query("SELECT count(*) FROM prefs"), rows);
    }
}

TEST_F(SqlitePreferenceStoreTest, DamagedFileMovesAsideWithItsUncheckpointedLog) {
    CreateFilledStore(path);
    {
        // A change that lives only in the write-ahead log, as after a killed session.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // Closing the last connection normally copies the log into the database and deletes it.
        // With this setting the UPDATE stays in the "-wal" file.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        EXPECT_EQ(
            sqlite3_exec(db, "UPDATE prefs SET value = 'changed' WHERE key = 'game_pref_key_r1'",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close_v2(db);
    }
    std::string bytes = ReadFile(path);
    // Just the second half is overwritten, so the header and schema at the front still read and
    // the damage lies further in.
    for (size_t i = bytes.size() / 2; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    WriteFile(path, bytes);
    const std::string log = ReadFile(path + "-wal");
    // Confirms the setup: with an empty or missing log the checks below would prove nothing.
    ASSERT_FALSE(log.empty());

    SqlitePreferenceStore store(path);
    EXPECT_FALSE(store.IsOpen());
    // Nothing of the log was written into the damaged file, and the log went with it.
    EXPECT_TRUE(ReadFile(path + ".corrupt") == bytes) << "the damaged file was changed";
    // SQLite looks for a log under the database name plus "-wal", so the moved pair still belongs
    // together.
    EXPECT_TRUE(ReadFile(path + ".corrupt-wal") == log) << "the log was changed or left behind";
    EXPECT_FALSE(fs::exists(path + "-wal"));
}

TEST_F(SqlitePreferenceStoreTest, SecondBadFileDoesNotReplaceTheFirst) {
    // The short-lived store below is needed just for its opening, which moves this file to
    // ".corrupt" and frees the path for the second one.
    WriteFile(path, "first bad file");
    { SqlitePreferenceStore store(path); }
    WriteFile(path, "second bad file");
    SqlitePreferenceStore store(path);
    EXPECT_FALSE(store.IsOpen());
    // The name ".corrupt" is already taken, so a number is added and the older file is kept.
    EXPECT_EQ(store.MovedAsidePath(), path + ".corrupt.1");
    EXPECT_EQ(ReadFile(path + ".corrupt"), "first bad file");
    EXPECT_EQ(ReadFile(path + ".corrupt.1"), "second bad file");
}

TEST_F(SqlitePreferenceStoreTest, UnreachableFolderRunsFromMemoryWithoutMovingAnything) {
    // The parent folder does not exist, so SQLite can't create the file.
    const std::string missing = dir.File("no_such_folder/prefs.sqlite");
    LogCapture log;
    SqlitePreferenceStore store(missing);
    EXPECT_FALSE(store.IsOpen());
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_TRUE(store.MovedAsidePath().empty());
    EXPECT_TRUE(log.Contains(missing, LogLevel::Error));
    store.SetString("run_id_key", "r1");
    EXPECT_EQ(store.GetString("run_id_key"), "r1");
    EXPECT_FALSE(store.Save());
    // Neither the missing folder nor a stray file was created on the way.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(SqlitePreferenceStoreTest, AnotherProgramsDatabaseIsRefusedAndLeftAsFound) {
    {
        RawConnection other(path, true);
        ASSERT_EQ(other.Exec("CREATE TABLE photos(id INTEGER PRIMARY KEY, name TEXT);"
                             "INSERT INTO photos(name) VALUES('beach')"),
                  SQLITE_OK);
    }
    const std::string original = ReadFile(path);
    LogCapture log;
    {
        SqlitePreferenceStore store(path);
        EXPECT_FALSE(store.IsOpen());
        EXPECT_NE(store.LastError().find("another program's database"), std::string::npos)
            << store.LastError();
        EXPECT_TRUE(log.Contains(path, LogLevel::Error));
        // Not ours to move or change: it stays where it is, without a prefs table.
        EXPECT_TRUE(store.MovedAsidePath().empty());
        store.SetInt("level", 2);
        EXPECT_FALSE(store.Save());
    }
    EXPECT_TRUE(ReadFile(path) == original) << "the other program's file was changed";
    // Opened after the byte comparison, so this connection can't influence it.
    RawConnection check(path);
    EXPECT_EQ(check.Query("SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'"), "0");
    EXPECT_EQ(check.Query("SELECT name FROM photos"), "beach");
}

TEST_F(SqlitePreferenceStoreTest, EmptyFileIsAFreshStore) {
    // SQLite accepts a file of zero bytes as an empty database, so it is not damage and nothing is
    // moved aside.
    WriteFile(path, "");
    SqlitePreferenceStore store(path);
    EXPECT_TRUE(store.IsOpen()) << store.LastError();
    store.SetInt("level", 1);
    EXPECT_TRUE(store.Save());
    EXPECT_FALSE(fs::exists(path + ".corrupt"));
}

TEST_F(SqlitePreferenceStoreTest, SaveBlockedByAnotherWriterStaysPendingUntilItSucceeds) {
    // No lock wait: a blocked save fails at its first try rather than after sleeping, so nothing
    // here depends on the clock.
    SqlitePreferenceStore store(path, SqlitePreferenceStore::Durability::ProcessKill, 0);
    ASSERT_TRUE(store.IsOpen()) << store.LastError();
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Save());

    RawConnection other(path);
    // Takes the write lock at once, without writing anything. In WAL mode reading goes on, but a
    // second writer is turned away as locked.
    ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
    store.SetInt("level", 2);
    store.SetString("run_id_key", "r3");
    {
        LogCapture log;
        EXPECT_FALSE(store.Save());
        // The second failure belongs to the same spell, so it adds no log line of its own.
        EXPECT_FALSE(store.Save());
        EXPECT_NE(store.LastError().find("locked"), std::string::npos) << store.LastError();
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one line per failing spell";
    }
    // A failed Save does not roll back the value in memory.
    EXPECT_EQ(store.GetInt("level"), 2);
    ASSERT_EQ(other.Exec("ROLLBACK"), SQLITE_OK);

    // Nothing was set since the failure, so this Save must write the changes that were kept
    // pending. The two queries below confirm that both arrived.
    EXPECT_TRUE(store.Save());
    EXPECT_TRUE(store.LastError().empty());
    EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'level'"), "2");
    EXPECT_EQ(other.Query("SELECT value FROM prefs WHERE key = 'run_id_key'"), "r3");
}

TEST_F(SqlitePreferenceStoreTest, RowsWithoutAValueOfTheirTypeAreIgnored) {
    {
        SqlitePreferenceStore store(path);
        store.SetInt("good", 1);
        ASSERT_TRUE(store.Save());
    }
    {
        RawConnection other(path);
        // Each row fails in its own way: 9999999999 exceeds the int limit of 2147483647, 'bool' is
        // not a type the store knows, and 'mixed' is marked as a string but holds a number.
        ASSERT_EQ(other.Exec("INSERT INTO prefs VALUES('wide', 'int', 9999999999), "
                             "('odd', 'bool', 1), ('mixed', 'string', 12)"),
                  SQLITE_OK);
    }
    LogCapture log;
    SqlitePreferenceStore store(path);
    // Odd rows are skipped with a warning and do not make the file unusable; the good row still
    // loads.
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.Keys(), std::vector<std::string>{"good"});
    EXPECT_TRUE(log.Contains("ignored 3 rows", LogLevel::Warning));
}

/* Sets an environment variable for the lifetime of the guard. */
class EnvGuard {
public:
    // A null `value` removes the variable, which is a different case from setting it to an empty
    // string.
    EnvGuard(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) {
            // Copied at once, because the pointer from getenv may go stale when the environment is
            // changed below.
            _old = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~EnvGuard() {
        // No stored value means the variable did not exist before, so it is removed again and not
        // left behind as an empty one.
        if (_old) {
            setenv(_name.c_str(), _old->c_str(), 1);
        } else {
            unsetenv(_name.c_str());
        }
    }
    // A copy would restore the old value a second time, perhaps in the middle of another guard's
    // lifetime.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

TEST_F(SqlitePreferenceStoreTest, DefaultPathFollowsTheDataFolderRules) {
    const std::string home = dir.File("home");
    const std::string dataHome = dir.File("xdg/data");
    struct Case {
        const char* name;
        // Null stands for an unset variable, as EnvGuard takes it. The pointer from dataHome stays
        // good because that string outlives the table.
        const char* xdgDataHome;
        std::string expected;
    };
    const Case cases[] = {
        {"xdg_data_home", dataHome.c_str(), dataHome + "/carlot_test/prefs.sqlite"},
        {"unset", nullptr, home + "/.local/share/carlot_test/prefs.sqlite"},
        {"empty", "", home + "/.local/share/carlot_test/prefs.sqlite"},
        {"relative_is_ignored", "relative/data", home + "/.local/share/carlot_test/prefs.sqlite"},
    };
    // Points HOME into the temporary folder, so the cases that fall back to it don't touch the
    // real data folder of whoever runs the tests.
    EnvGuard homeGuard("HOME", home.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass, so each case starts from the variable's earlier state.
        EnvGuard xdgGuard("XDG_DATA_HOME", c.xdgDataHome);
        std::string result = SqlitePreferenceStore::DefaultPath("carlot_test");
        EXPECT_EQ(result, c.expected);
        // DefaultPath also creates the folders: the test has made neither "home" nor "xdg/data"
        // itself, and the store opened next needs an existing parent folder.
        EXPECT_TRUE(fs::is_directory(fs::path(result).parent_path()));
        SqlitePreferenceStore store(result);
        EXPECT_TRUE(store.IsOpen()) << store.LastError();
    }
    EXPECT_FALSE(fs::exists("relative")) << "a relative folder must not be created";
}

}  // namespace
}  // namespace carlot::platform

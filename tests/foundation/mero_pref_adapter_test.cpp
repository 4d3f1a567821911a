/*
 * Tests a preference layer that keeps typed values in a store and, beside them, a registry listing
 * keys with their type and value text. Calls on the static adapter reach the store of the running
 * scene. The registry is loaded from that store on first use, then lives in memory until an export
 * with `true` writes it back as a JSON document. An import takes such a document, writes its
 * entries to the store, flushes and asks for a restart. The first fixture works on one ready-made
 * scene, while the second wires two scenes by hand to show that store and registry belong to a
 * scene.
 */
#include "foundation/mero_pref_adapter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "foundation/game_types.h"
#include "platform/log.h"
#include "support/game_scene.h"

namespace carlot::foundation {
namespace {

using platform::LogCapture;
using platform::LogLevel;
using platform::PreferenceValue;

// The defaulted equality compares `speed` exactly, with no tolerance, so a JSON round trip that
// lost a digit would fail the tests.
struct Slot {
    int index = 0;
    float speed = 1.0f;
    bool operator==(const Slot&) const = default;
};
// The order of the names here is the order of the fields in the JSON text. Tests compare that text
// literally, so reordering them breaks the expected strings.
CARLOT_JSON_RECORD(Slot, index, speed)

struct Progress {
    // This default differs from the run ids used in the tests, so a read that wrongly fell back to
    // `Progress{}` cannot pass for the stored record.
    std::string runId = "r0";
    RequestType station = RequestType::None;
    int level = 0;
    std::vector<Slot> slots;
    bool operator==(const Progress&) const = default;
};
CARLOT_JSON_RECORD(Progress, runId, station, level, slots)

class MeroPrefAdapterTest : public test::GameSceneTest {
protected:
    // The registry entry of `key`, or none.
    static std::optional<StoredPref> Entry(const std::string& key) {
        // The pointer is null when the stored registry document cannot be used, so no result means
        // either an unregistered key or an unusable registry. A found entry is returned as a copy
        // and stays valid when the registry changes later.
        const std::vector<StoredPref>* registry = MeroPrefAdapter::ReadStoredPrefData();
        if (registry == nullptr) {
            return std::nullopt;
        }
        for (const StoredPref& entry : *registry) {
            if (entry.prefKey == key) {
                return entry;
            }
        }
        return std::nullopt;
    }
    // A new program run on the same store: the registry is read from the store again.
    void Restart() {
        // The reset drops the loaded registry along with the store set earlier, so the store must
        // be set after it. The contents of `store` are untouched: an exported registry survives,
        // one held only in memory is lost.
        MeroPrefAdapter::ResetForTests();
        MeroPrefAdapter::SetStore(&store);
    }
};

TEST_F(MeroPrefAdapterTest, FirstReadOnAFreshInstallRegistersTheKeyWithTheValueRead) {
    EXPECT_EQ(MeroPrefAdapter::GetInt("SessionCount", 0), 0);
    const auto entry = Entry("SessionCount");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->prefType, "int");
    EXPECT_EQ(entry->value, "0");
    EXPECT_FALSE(store.HasKey("SessionCount"));  // a read writes nothing to the store
}

TEST_F(MeroPrefAdapterTest, EachOperationRegistersItsTypeAndValueTextOrNothing) {
    struct Case {
        std::string name;
        std::function<void()> operation;
        std::optional<StoredPref> expected;  // none: the key stays unregistered
    };
    store.SetInt("stored_int", 7);
    store.SetFloat("stored_float", 2.5f);
    store.SetString("stored_text", "abc");
    // Float texts are short forms that still read back to the same float, such as "0.1" for 0.1f
    // and "1.5e+10" for 1.5e10f. A number getter called without a default registers "0", whereas
    // `GetString` without a default registers nothing, even for a stored key.
    const std::vector<Case> cases{
        {"SetInt", [] { MeroPrefAdapter::SetInt("k", -42); }, StoredPref{"k", "int", "-42"}},
        {"GetInt stored", [] { MeroPrefAdapter::GetInt("stored_int", 3); },
         StoredPref{"stored_int", "int", "7"}},
        {"GetInt default", [] { MeroPrefAdapter::GetInt("k", 3); }, StoredPref{"k", "int", "3"}},
        {"GetInt no default", [] { MeroPrefAdapter::GetInt("k"); }, StoredPref{"k", "int", "0"}},
        {"SetFloat", [] { MeroPrefAdapter::SetFloat("k", 0.1f); }, StoredPref{"k", "float", "0.1"}},
        {"SetFloat large", [] { MeroPrefAdapter::SetFloat("k", 1.5e10f); },
         StoredPref{"k", "float", "1.5e+10"}},
        {"GetFloat stored", [] { MeroPrefAdapter::GetFloat("stored_float", 1.0f); },
         StoredPref{"stored_float", "float", "2.5"}},
        {"GetFloat default", [] { MeroPrefAdapter::GetFloat("k", -0.75f); },
         StoredPref{"k", "float", "-0.75"}},
        {"GetFloat no default", [] { MeroPrefAdapter::GetFloat("k"); },
         StoredPref{"k", "float", "0"}},
        {"SetString", [] { MeroPrefAdapter::SetString("k", "a b"); },
         StoredPref{"k", "string", "a b"}},
        {"GetString default", [] { MeroPrefAdapter::GetString("k", "dflt"); },
         StoredPref{"k", "string", "dflt"}},
        {"GetString stored", [] { MeroPrefAdapter::GetString("stored_text", "x"); },
         StoredPref{"stored_text", "string", "abc"}},
        {"GetString without default", [] { MeroPrefAdapter::GetString("stored_text"); },
         std::nullopt},
        {"SetJson",
         [] {
             // A record is registered as a plain "string" whose value is its JSON text, so export
             // and import need no separate type for it.
             MeroPrefAdapter::SetJson("k", Slot{2, 0.5f});
         },
         StoredPref{"k", "string", R"({"index":2,"speed":0.5})"}},
        {"GetJson", [] { MeroPrefAdapter::GetJson("stored_text", Slot{}); }, std::nullopt},
        {"HasKey", [] { MeroPrefAdapter::HasKey("stored_int"); }, std::nullopt},
        {"DeleteKey", [] { MeroPrefAdapter::DeleteKey("stored_int"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeroPrefAdapter::DeleteAll();  // empty store and registry
        // `DeleteAll` wiped the store as well, so the stored values are put back for each case.
        // Writing them straight to the store bypasses the adapter and leaves the registry empty,
        // so an entry found afterwards comes from the operation alone.
        store.SetInt("stored_int", 7);
        store.SetFloat("stored_float", 2.5f);
        store.SetString("stored_text", "abc");
        c.operation();
        const std::vector<StoredPref>* registry = MeroPrefAdapter::ReadStoredPrefData();
        ASSERT_NE(registry, nullptr);
        // An operation that registers nothing must still leave a readable, empty registry; the
        // null check above rules out a failed one.
        if (!c.expected) {
            EXPECT_TRUE(registry->empty());
            continue;
        }
        ASSERT_EQ(registry->size(), 1u);
        EXPECT_EQ(registry->front().prefKey, c.expected->prefKey);
        EXPECT_EQ(registry->front().prefType, c.expected->prefType);
        EXPECT_EQ(registry->front().value, c.expected->value);
    }
}

TEST_F(MeroPrefAdapterTest, RegistryKeepsFirstRegistrationOrderAndTheLastTypeAndValue) {
    MeroPrefAdapter::SetInt("b", 1);
    MeroPrefAdapter::SetString("a", "x");
    MeroPrefAdapter::SetFloat("b", 0.5f);  // re-registered: keeps its place, changes type
    MeroPrefAdapter::GetInt("c", 9);

    // "b" was first an int "1" and is now a float "0.5", yet it stays ahead of "a". "c" is listed
    // with its default 9 although the store holds no such key.
    EXPECT_EQ(MeroPrefAdapter::ExportPrefs(true),
              R"({"data":[{"prefKey":"b","prefType":"float","value":"0.5"},)"
              R"({"prefKey":"a","prefType":"string","value":"x"},)"
              R"({"prefKey":"c","prefType":"int","value":"9"}]})");
}

TEST_F(MeroPrefAdapterTest, JsonRoundTripAndDefaults) {
    const Progress progress{"r3", RequestType::Washing, 12, {{0, 1.5f}, {4, 0.25f}}};
    MeroPrefAdapter::SetJson("game_pref_key_r3", progress);
    EXPECT_EQ(MeroPrefAdapter::GetJson("game_pref_key_r3", Progress{}), progress);
    // Enumerations as integers, fields in declaration order.
    EXPECT_EQ(store.GetString("game_pref_key_r3"),
              R"({"runId":"r3","station":2,"level":12,"slots":[{"index":0,"speed":1.5},)"
              R"({"index":4,"speed":0.25}]})");

    // The fields differ from those of `Progress{}`, so the checks below can tell the caller's
    // default from a default-constructed record.
    const Progress fallback{"r9", RequestType::Gas, 1, {{1, 2.0f}}};
    EXPECT_EQ(MeroPrefAdapter::GetJson("missing", fallback), fallback);
    store.SetString("empty", "");
    EXPECT_EQ(MeroPrefAdapter::GetJson("empty", fallback), fallback);
}

TEST_F(MeroPrefAdapterTest, UnreadableJsonGivesTheDefaultAndAnError) {
    const Progress fallback{"r1", RequestType::Gas, 1, {}};
    // The three texts fail in different ways: broken syntax, a number where `runId` needs a
    // string, and an array where an object is needed. Each must give the whole default, not a
    // partly filled record.
    for (const std::string text : {"{not json", R"({"runId": 5})", "[1, 2]"}) {
        SCOPED_TRACE(text);
        store.SetString("bad", text);
        // Created inside the loop so that each text has to log its own error; one shared capture
        // would let the first error satisfy the later rounds.
        LogCapture log;
        EXPECT_EQ(MeroPrefAdapter::GetJson("bad", fallback), fallback);
        EXPECT_TRUE(log.Contains("[MeroPrefAdapter]", LogLevel::Error));
        EXPECT_TRUE(log.Contains("'bad'", LogLevel::Error));
    }
}

TEST_F(MeroPrefAdapterTest, DeleteKeyKeepsTheRegistryEntryDeleteAllEmptiesBoth) {
    MeroPrefAdapter::SetInt("coins", 5);
    MeroPrefAdapter::SetString("name", "lot");
    MeroPrefAdapter::DeleteKey("coins");
    EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));
    EXPECT_TRUE(MeroPrefAdapter::HasKey("name"));
    // The entry outlives the deleted value and keeps its last text, so the registry can name keys
    // that the store no longer holds.
    ASSERT_TRUE(Entry("coins"));
    EXPECT_EQ(Entry("coins")->value, "5");

    MeroPrefAdapter::ExportPrefs(true);  // the registry document is in the store too
    MeroPrefAdapter::DeleteAll();
    EXPECT_TRUE(store.Keys().empty());
    // After `DeleteAll` the registry is empty but usable, which callers can tell from the null of
    // a failed one.
    ASSERT_NE(MeroPrefAdapter::ReadStoredPrefData(), nullptr);
    EXPECT_TRUE(MeroPrefAdapter::ReadStoredPrefData()->empty());
}

TEST_F(MeroPrefAdapterTest, ExportStoresTheRegistryOnlyWhenAskedAndCopiesItToTheClipboard) {
    MeroPrefAdapter::SetInt("level", 3);

    LogCapture log;
    // With `false` the export hands back the document already in the store and does not build one
    // from the registry, so "level" does not appear yet.
    EXPECT_EQ(MeroPrefAdapter::ExportPrefs(false), "");  // never stored yet
    EXPECT_FALSE(store.HasKey(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY));

    const std::string exported = MeroPrefAdapter::ExportPrefs(true);
    EXPECT_EQ(exported, store.GetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY));
    EXPECT_EQ(exported, R"({"data":[{"prefKey":"level","prefType":"int","value":"3"}]})");
    EXPECT_EQ(clipboard.GetText(), exported);
    EXPECT_TRUE(log.Contains("[MeroPrefAdapter] " + exported));
    // The export changes the store but leaves flushing it to the caller, unlike an import, which
    // flushes by itself.
    EXPECT_EQ(store.SaveCount(), 0);  // no flush

    // Later changes reach the stored document only with the next lunar export.
    MeroPrefAdapter::SetInt("level", 4);
    // The registry now holds "4" for "level", but the returned text still says "3" because it
    // comes from the stored document.
    EXPECT_EQ(MeroPrefAdapter::ExportPrefs(false), exported);
}

TEST_F(MeroPrefAdapterTest, ExportWithoutAClipboardStillReturnsTheDocument) {
    platform::Scene bare;  // no clipboard service
    // Makes `bare` the running scene for as long as this object lives, so the calls below use its
    // services and not those of the fixture. It is declared after `bare` and is therefore
    // destroyed before it.
    platform::Scene::Playing entered(bare);
    MeroPrefAdapter::SetInt("level", 1);
    LogCapture log;
    EXPECT_FALSE(MeroPrefAdapter::ExportPrefs(true).empty());
    EXPECT_TRUE(log.Contains("No clipboard", LogLevel::Warning));
}

TEST_F(MeroPrefAdapterTest, RegistryIsReadFromTheStoreOncePerProgramRun) {
    MeroPrefAdapter::SetInt("first", 1);
    MeroPrefAdapter::ExportPrefs(true);
    MeroPrefAdapter::SetInt("second", 2);  // not exported: lost with the program run

    Restart();
    // This is the first registry use after the restart, so it loads the stored document holding
    // "first" and then appends "third". It has to come before the document is replaced: otherwise
    // the registry would start empty and the order would end as "third", "first".
    MeroPrefAdapter::SetInt("third", 3);
    // Changing the stored document now does not reload the registry.
    store.SetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY, R"({"data":[]})");
    MeroPrefAdapter::SetInt("first", 10);

    const std::vector<StoredPref>* registry = MeroPrefAdapter::ReadStoredPrefData();
    ASSERT_NE(registry, nullptr);
    ASSERT_EQ(registry->size(), 2u);
    EXPECT_EQ((*registry)[0].prefKey, "first");
    // The loaded entry was updated in place, from "1" to "10", and kept its position.
    EXPECT_EQ((*registry)[0].value, "10");
    EXPECT_EQ((*registry)[1].prefKey, "third");
}

TEST_F(MeroPrefAdapterTest, AnUnusableRegistryDocumentFailsTheRegistryButNotTheWrite) {
    struct Case {
        std::string name;
        std::string document;
        // A fragment of the message, expected both in the log and in the error text handed back by
        // `ReadStoredPrefData`.
        std::string reason;
    };
    const std::vector<Case> cases{
        {"not JSON", "{\"data\": [", "cannot be read"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"wrong field type", R"({"data":[{"prefKey":"a","prefType":"int","value":1}]})",
         "cannot be read"},
        {"same key twice",
         R"({"data":[{"prefKey":"a","prefType":"int","value":"1"},)"
         R"({"prefKey":"a","prefType":"int","value":"2"}]})",
         "holds the key 'a' twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Discards the failed registry of the previous case. The document must be in place before
        // the first adapter call below, because that call is what loads it.
        Restart();
        store.DeleteAll();
        store.SetString(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY, c.document);

        LogCapture log;
        MeroPrefAdapter::SetInt("coins", 12);
        // The value is stored although its key could not be registered: a broken registry must not
        // cost the player a write.
        EXPECT_EQ(store.GetInt("coins"), 12);
        EXPECT_TRUE(log.Contains("[MeroPrefAdapter]", LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.reason, LogLevel::Error));
        std::string error;
        // The failure stays in force after the first call, and asking again reports the reason
        // through the optional error argument.
        EXPECT_EQ(MeroPrefAdapter::ReadStoredPrefData(&error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The lunar export cannot overwrite the document it could not read.
        EXPECT_EQ(MeroPrefAdapter::ExportPrefs(true), c.document);
    }
}

TEST_F(MeroPrefAdapterTest, ImportWritesEveryEntryWithItsTypeFlushesAndRestarts) {
    int loads = 0;
    // A restart runs the entry point again, so the counter tells whether and when one happened.
    scene.SetEntryPoint([&](platform::Scene&) { ++loads; });
    MeroPrefAdapter::SetInt("old", 1);
    // One entry has a type the import does not know, to show that it is skipped without stopping
    // the entries after it. The spaces in " 12 " must survive, since string values are taken as
    // they are and not trimmed like number texts.
    const std::string document = R"({"data":[{"prefKey":"level","prefType":"int","value":"4"},)"
                                 R"({"prefKey":"volume","prefType":"float","value":"0.35"},)"
                                 R"({"prefKey":"run_id_key","prefType":"string","value":"r2"},)"
                                 R"({"prefKey":"sound","prefType":"bool","value":"true"},)"
                                 R"({"prefKey":"note","prefType":"string","value":" 12 "}]})";

    EXPECT_TRUE(MeroPrefAdapter::ImportPrefs(document));

    // `Find` gives the value with its type, so these checks would also fail if "4" had been stored
    // as a string.
    EXPECT_EQ(store.Find("level"), std::optional<PreferenceValue>(4));
    EXPECT_EQ(store.Find("volume"), std::optional<PreferenceValue>(0.35f));
    EXPECT_EQ(store.Find("run_id_key"), std::optional<PreferenceValue>(std::string("r2")));
    EXPECT_EQ(store.Find("note"), std::optional<PreferenceValue>(std::string(" 12 ")));
    EXPECT_FALSE(store.HasKey("sound"));  // unknown type skipped
    EXPECT_EQ(store.SaveCount(), 1);
    // The flushed copy already holds the imported value, which shows that the flush came after the
    // writes.
    EXPECT_EQ(store.LastSaved().GetInt("level"), 4);
    // The imported keys go to the store, not to the registry.
    EXPECT_FALSE(Entry("level"));
    EXPECT_TRUE(Entry("old"));

    // The import only requests the restart; the scene is still in place when the call returns, and
    // running a frame carries it out.
    EXPECT_EQ(loads, 0);
    Frames(1);
    EXPECT_EQ(loads, 1);  // restarted from the entry point at the end of the frame
}

TEST_F(MeroPrefAdapterTest, ImportIsAllOrNothingAndNamesTheBadEntry) {
    struct Case {
        std::string name;
        std::string document;
        std::string logged;
    };
    // A valid entry placed ahead of the bad one. The store holds 1 for "level" and this entry says
    // 7, so a partial import would show.
    const std::string good = R"({"prefKey":"level","prefType":"int","value":"7"},)";
    // Entry numbers in the messages start at 0, so the one after `good` is entry 1. Skipped
    // entries count too: with `good` at 0 and the unknown "bool" at 1, the bad float is entry 2.
    // The value 4294967296 is 2^32, which would wrap to 0 in a 32-bit int, so it must be refused
    // and not narrowed.
    const std::vector<Case> cases{
        {"bad int",
         R"({"data":[)" + good + R"({"prefKey":"coins","prefType":"int","value":"12x"},)" +
             R"({"prefKey":"tail","prefType":"string","value":"t"}]})",
         "entry 1 ('coins') has the value '12x', which is not a valid int"},
        {"int out of range",
         R"({"data":[)" + good + R"({"prefKey":"coins","prefType":"int","value":"4294967296"}]})",
         "'coins'"},
        {"bad float",
         R"({"data":[)" + good + R"({"prefKey":"volume","prefType":"float","value":"half"}]})",
         "entry 1 ('volume') has the value 'half', which is not a valid float"},
        {"empty int", R"({"data":[)" + good + R"({"prefKey":"coins","prefType":"int"}]})",
         "'coins'"},
        {"bad value after a skipped entry",
         R"({"data":[)" + good + R"({"prefKey":"x","prefType":"bool","value":"?"},)" +
             R"({"prefKey":"y","prefType":"float","value":"1,5"}]})",
         "entry 2 ('y')"},
        {"not JSON", R"({"data":[)" + good, "cannot be read"},
        {"not an object", "[]", "not a JSON object"},
        {"null", "null", "not a JSON object"},
        {"empty", "  ", "the document is empty"},
        {"value of the wrong JSON type",
         R"({"data":[)" + good + R"({"prefKey":"coins","prefType":"int","value":3}]})",
         "cannot be read"},
    };
    int loads = 0;
    scene.SetEntryPoint([&](platform::Scene&) { ++loads; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        store.SetInt("level", 1);
        // Stored as a string although the documents give "coins" as an int, so an unwanted write
        // would change both type and value.
        store.SetString("coins", "keep");
        // Taken after the seeding, so the comparison below covers the complete store and not just
        // the keys named in the document.
        const platform::Json before = store.ToJson();
        const int saves = store.SaveCount();

        LogCapture log;
        EXPECT_FALSE(MeroPrefAdapter::ImportPrefs(c.document));
        // A restart takes effect at the end of a frame. Without running one, the load count would
        // stay 0 even if a restart had been requested.
        Frames(1);

        EXPECT_EQ(store.ToJson(), before);  // nothing written, not even the good first entry
        EXPECT_EQ(store.SaveCount(), saves);
        EXPECT_EQ(loads, 0);  // no restart
        EXPECT_TRUE(log.Contains("Import refused", LogLevel::Error));
        EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
    }
}

TEST_F(MeroPrefAdapterTest, ExportThenImportRestoresEveryValueExactly) {
    // Chosen to strain the text form: 0.1 and 1/3 have no exact binary value, -2.5e-7 is small
    // enough to call for an exponent, and 3.4028235e38 is the largest finite float. 16777217 is
    // 2^24 + 1, which a float cannot hold, so the literal is already rounded to 16777216 before it
    // is stored.
    const std::vector<float> floats{0.1f, 1.0f / 3.0f, -2.5e-7f, 3.4028235e38f, 16777217.0f};
    for (size_t i = 0; i < floats.size(); ++i) {
        MeroPrefAdapter::SetFloat("f" + std::to_string(i), floats[i]);
    }
    // The smallest int has a magnitude one above the largest, so a parser that read the digits
    // first and negated afterwards would overflow.
    MeroPrefAdapter::SetInt("min", std::numeric_limits<int>::min());
    MeroPrefAdapter::SetJson("record", Slot{3, 0.7f});
    const std::string document = MeroPrefAdapter::ExportPrefs(true);
    const platform::Json saved = store.ToJson();

    // Clears the store directly, so everything compared below must have come from the exported
    // text.
    store.DeleteAll();
    ASSERT_TRUE(MeroPrefAdapter::ImportPrefs(document));
    // The registry document is bookkeeping and not one of the restored values, so it is left out
    // of both sides of the comparison.
    store.DeleteKey(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY);
    platform::Json expected = saved;
    expected.erase(MeroPrefAdapter::MERO_ALL_KEYS_PREF_KEY);
    EXPECT_EQ(store.ToJson(), expected);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(MeroPrefAdapter::GetJson("record", Slot{}), (Slot{3, 0.7f}));
}

// A plain test without a fixture, as converting numbers to and from text needs neither a store nor
// a running scene.
TEST(MeroPrefAdapterTextTest, NumberTextsParseBackAndRejectJunk) {
    struct Case {
        std::string text;
        std::optional<int> asInt;
        std::optional<float> asFloat;
    };
    // Surrounding spaces and one leading plus are accepted, but trailing characters, a second sign
    // and a decimal comma are not. 2147483648 is one above the int range, so only the float
    // reading succeeds; "1e60" exceeds the float range and gives no value instead of infinity.
    const std::vector<Case> cases{
        {"42", 42, 42.0f},
        {" -7 ", -7, -7.0f},
        {"+3", 3, 3.0f},
        {"0.25", std::nullopt, 0.25f},
        {"1e+10", std::nullopt, 1e10f},
        {"2147483647", 2147483647, 2147483647.0f},
        {"2147483648", std::nullopt, 2147483648.0f},
        {"1,5", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"12abc", std::nullopt, std::nullopt},
        {"+-1", std::nullopt, std::nullopt},
        {"1e60", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MeroPrefAdapter::ParseInt(c.text), c.asInt);
        EXPECT_EQ(MeroPrefAdapter::ParseFloat(c.text), c.asFloat);
    }
    EXPECT_EQ(MeroPrefAdapter::FloatText(0.1f), "0.1");
    // A whole float is written without a decimal point, so its text looks like an int. The type
    // kept in the registry entry is what tells them apart.
    EXPECT_EQ(MeroPrefAdapter::FloatText(-1.0f), "-1");
    EXPECT_EQ(MeroPrefAdapter::IntText(-15), "-15");
}

/* Two games, each with its own preference store. */
class MeroPrefAdapterStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene gets only the address, filed under the interface type; the fixture keeps
        // ownership of the store.
        first.Services().Set<platform::IPreferenceStore>(&firstStore);
        second.Services().Set<platform::IPreferenceStore>(&secondStore);
    }

    // Declared before the scenes so that the stores are destroyed after them, because the scenes
    // hold pointers to them.
    platform::MemoryPreferenceStore firstStore;
    platform::MemoryPreferenceStore secondStore;
    platform::Scene first;
    platform::Scene second;
};

TEST_F(MeroPrefAdapterStoreTest, EachSceneHasItsOwnStoreAndKeyRegistry) {
    {
        // Each block ends its scene's turn before the next one starts, so the same static calls
        // reach a different store in each.
        platform::Scene::Playing playing(first);
        MeroPrefAdapter::SetInt("coins", 3);
    }
    {
        platform::Scene::Playing playing(second);
        EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));
        MeroPrefAdapter::SetString("name", "b");
        const std::vector<StoredPref>* keys = MeroPrefAdapter::ReadStoredPrefData();
        ASSERT_NE(keys, nullptr);
        ASSERT_EQ(keys->size(), 1u);
        EXPECT_EQ(keys->front().prefKey, "name");
    }
    // Read from the stores themselves, since no scene is running here for the static calls to use.
    EXPECT_EQ(firstStore.GetInt("coins"), 3);
    EXPECT_FALSE(firstStore.HasKey("name"));
    EXPECT_EQ(secondStore.GetString("name"), "b");
}

TEST_F(MeroPrefAdapterStoreTest, AScenesOwnPreferencesAnswerForItWhicheverSceneIsRunning) {
    // The second scene runs throughout, while the first is reached only through `Of`. This shows
    // that the object belongs to the scene passed in, not to the running one.
    platform::Scene::Playing playing(second);
    GamePrefs& own = MeroPrefAdapter::Of(first);
    own.SetInt("coins", 3);
    EXPECT_EQ(own.GetInt("coins"), 3);
    EXPECT_EQ(&own.Store(), &firstStore);
    // Asking again for the same scene gives the same object, so its registry carries over between
    // calls.
    EXPECT_EQ(&MeroPrefAdapter::Of(first), &own);
    EXPECT_NE(&MeroPrefAdapter::Running(), &own);
    EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));
    EXPECT_FALSE(secondStore.HasKey("coins"));
    const std::vector<StoredPref>* keys = own.ReadStoredPrefData();
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->size(), 1u);
    EXPECT_EQ(keys->front().value, "3");
    EXPECT_EQ(MeroPrefAdapter::ReadStoredPrefData()->size(), 0u);
}

TEST_F(MeroPrefAdapterStoreTest, WithoutARunningSceneNothingIsKept) {
    // Precondition: a scene still running from an earlier test would take the write and make the
    // checks below meaningless.
    ASSERT_EQ(platform::Scene::Running(), nullptr);
    LogCapture log;
    MeroPrefAdapter::SetInt("coins", 3);
    EXPECT_TRUE(log.Contains("no scene is running", LogLevel::Error));
    // The earlier write was dropped with an error, so the read falls back to the caller's default
    // 7 and not to 3.
    EXPECT_EQ(MeroPrefAdapter::GetInt("coins", 7), 7);
    EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));
}

TEST_F(MeroPrefAdapterStoreTest, WithoutAStoreTheAdapterWorksInMemory) {
    platform::Scene scene;
    platform::Scene::Playing playing(scene);
    MeroPrefAdapter::SetInt("coins", 3);
    EXPECT_EQ(MeroPrefAdapter::GetInt("coins"), 3);
    // Saving reports success even with no store supplied, so callers need no special case for a
    // scene that has none.
    EXPECT_TRUE(MeroPrefAdapter::Save());

    platform::MemoryPreferenceStore own;
    MeroPrefAdapter::SetStore(&own);
    // Switching stores copies nothing over: the 3 written earlier stays behind in the in-memory
    // store.
    EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));
    EXPECT_EQ(&MeroPrefAdapter::Store(), &own);
    // `own` is declared after `scene` and `playing` and is destroyed before them, so the reset
    // detaches the adapter from it while it still exists.
    MeroPrefAdapter::ResetForTests();
    EXPECT_FALSE(MeroPrefAdapter::HasKey("coins"));  // a fresh in-memory store
}

}  // namespace
}  // namespace carlot::foundation

/*
 * Checks how a singleton type gets its single instance from a JSON document: which path is read,
 * what a missing, empty or malformed document gives, and how long the result is kept. Documents
 * are supplied as in-memory overrides on the Resources service registered with the running scene,
 * and Instance() looks them up from there. The cached instance outlives a scene, so tests call
 * ResetInstance() wherever a fresh load is wanted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/singletons.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace carlot::foundation {
namespace {

using platform::LogCapture;
using platform::LogLevel;

struct TuningAsset : AssetSingleton<TuningAsset> {
    // The initializer is the value left in place when the document has no speed field.
    float speed = 1.0f;
    std::string label;
};
CARLOT_JSON_RECORD(TuningAsset, speed, label)

struct NamedAsset : AssetSingleton<NamedAsset> {
    // Replaces the default path, which is built from the type name as in assets/TuningAsset.json.
    static constexpr const char* kAssetName = "config/named.json";
    int value = 0;
};
CARLOT_JSON_RECORD(NamedAsset, value)

class AssetSingletonTest : public ::testing::Test {
protected:
    AssetSingletonTest() {
        scene.Services().Set<platform::Resources>(&resources);
        // Cleared both before and after a test, so an instance loaded elsewhere cannot satisfy the
        // first access here, nor one from here leak out.
        TuningAsset::ResetInstance();
        NamedAsset::ResetInstance();
    }
    ~AssetSingletonTest() override {
        TuningAsset::ResetInstance();
        NamedAsset::ResetInstance();
    }

    platform::Scene scene;
    platform::Scene::Playing playing{scene};
    // The folder does not exist, so a document is found only after a test overrides its path.
    platform::Resources resources{"/nonexistent-carlot-data"};
};

TEST_F(AssetSingletonTest, LoadsTheAssetFileOfItsType) {
    struct Case {
        std::string name;
        std::optional<std::string> document;  // none: no file
        bool found;
        float speed;
        std::string logged;  // "" : no error line
    };
    const std::vector<Case> cases{
        {"one asset", R"({"speed": 2.5, "label": "fast"})", true, 2.5f, ""},
        {"missing fields keep their defaults", R"({"label": "x"})", true, 1.0f, ""},
        {"several assets", R"([{"speed": 3}, {"speed": 4}])", true, 3.0f,
         "Several instances of TuningAsset found (2 in assets/TuningAsset.json); the first one "
         "is used."},
        {"no file", std::nullopt, false, 0.0f,
         "No instance of TuningAsset found (assets/TuningAsset.json)."},
        {"empty list", "[]", false, 0.0f, "No instance of TuningAsset found"},
        {"broken JSON", "{\n  \"speed\": }", false, 0.0f,
         "Failed to load the TuningAsset asset: assets/TuningAsset.json:2:"},
        {"wrong field type", R"({"speed": "quick"})", false, 0.0f,
         "Failed to load the TuningAsset asset: assets/TuningAsset.json:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service per case keeps an earlier case's override from being found by the "no
        // file" case.
        platform::Resources local{"/nonexistent-carlot-data"};
        if (c.document) {
            local.Override("assets/TuningAsset.json", *c.document);
        }
        scene.Services().Set<platform::Resources>(&local);
        // Without this, the instance cached by the previous successful case would be returned and
        // the new document never read.
        TuningAsset::ResetInstance();

        LogCapture log;
        TuningAsset* asset = TuningAsset::Instance();
        ASSERT_EQ(asset != nullptr, c.found);
        if (asset != nullptr) {
            EXPECT_EQ(asset->speed, c.speed);
        }
        if (c.logged.empty()) {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        } else {
            EXPECT_TRUE(log.Contains(c.logged, LogLevel::Error));
        }
    }
    // The last `local` has gone out of scope, so the service entry is pointed back at the
    // fixture's own object.
    scene.Services().Set<platform::Resources>(&resources);
}

TEST_F(AssetSingletonTest, TheFirstLoadIsCachedAndAFailedOneIsTriedAgain) {
    LogCapture log;
    EXPECT_EQ(TuningAsset::Instance(), nullptr);
    EXPECT_EQ(TuningAsset::Instance(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 2);  // each access looked again

    resources.Override("assets/TuningAsset.json", R"({"speed": 5})");
    TuningAsset* first = TuningAsset::Instance();
    ASSERT_NE(first, nullptr);
    // Changing the document after a successful load has no effect: the same pointer comes back and
    // speed stays 5, not 6.
    resources.Override("assets/TuningAsset.json", R"({"speed": 6})");
    EXPECT_EQ(TuningAsset::Instance(), first);
    EXPECT_EQ(first->speed, 5.0f);
}

TEST_F(AssetSingletonTest, ATypeMayNameItsOwnAssetFile) {
    resources.Override("config/named.json", R"({"value": 12})");
    ASSERT_NE(NamedAsset::Instance(), nullptr);
    EXPECT_EQ(NamedAsset::Instance()->value, 12);
}

TEST_F(AssetSingletonTest, WithoutAResourcesServiceTheDefaultDataFolderIsRead) {
    platform::Scene bare;
    platform::Scene::Playing entered(bare);
    LogCapture log;
    EXPECT_EQ(TuningAsset::Instance(), nullptr);  // the shipped data has no such asset
    EXPECT_TRUE(log.Contains("No instance of TuningAsset found", LogLevel::Error));
}

}  // namespace
}  // namespace carlot::foundation

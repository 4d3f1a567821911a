/*
 * Checks how Resources finds and parses JSON from a folder on disk or from text replaced in
 * memory. Each test gets its own temporary folder, writes assets into it and loads them by name.
 * Failures come back as an empty optional, with the reason in the error string.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the next load.
        std::ofstream(folder.File(name), std::ios::binary | std::ios::trunc) << text;
    }

    // Must be declared before resources, which is built from its path; members are initialised in
    // order of declaration and destroyed in reverse.
    test::TempDir folder{"resources"};
    Resources resources{folder.Path()};
};

TEST_F(ResourcesTest, EveryLoadReadsTheAssetAsItStandsNow) {
    // Each step changes the asset, then loads it: a load never hands back what was read before.
    const struct {
        const char* what;
        std::function<void()> change;
        int value;  // -1: a parse error is reported
    } steps[] = {
        {"first load", [this] { Write("a.json", R"({"v": 1})"); }, 1},
        {"the same text again", [] {}, 1},
        {"rewritten at once with a text of the same size",
         [this] { Write("a.json", R"({"v": 2})"); }, 2},
        {"replaced in memory", [this] { resources.Override("a.json", R"({"v": 3})"); }, 3},
        {"the replacement broken", [this] { resources.Override("a.json", R"({"v": )"); }, -1},
        {"the replacement mended to an earlier text",
         [this] { resources.Override("a.json", R"({"v": 3})"); }, 3},
    };
    // The steps build on one another and cannot be reordered: once Override has been called, the
    // file still holds 2, but the text in memory wins.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::string error;
        const std::optional<Json> json = resources.LoadJson("a.json", &error);
        if (step.value < 0) {
            EXPECT_FALSE(json.has_value());
            // The message names the asset and the line of the parse error.
            EXPECT_NE(error.find("a.json:1:"), std::string::npos) << error;
            continue;
        }
        ASSERT_TRUE(json.has_value()) << error;
        EXPECT_EQ(json->at("v"), step.value);
    }
}

TEST_F(ResourcesTest, ALoadedJsonIsTheCallersOwnCopy) {
    Write("a.json", R"({"v": 1})");
    std::optional<Json> first = resources.LoadJson("a.json");
    ASSERT_TRUE(first.has_value());
    (*first)["v"] = 99;
    // The first copy now holds 99. Reading 1 here shows that the edit stayed with its caller.
    const std::optional<Json> second = resources.LoadJson("a.json");
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->at("v"), 1);
}

TEST_F(ResourcesTest, MissingAndUnsafeNamesAreNotFound) {
    // A name that climbs out of the folder or is an absolute path gets the same answer as a
    // missing file.
    for (const char* name : {"missing.json", "../outside.json", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        std::string error;
        EXPECT_FALSE(resources.LoadJson(name, &error).has_value());
        EXPECT_NE(error.find("not found"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace carlot::platform

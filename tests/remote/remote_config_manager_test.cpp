/*
 * Checks how a versioned, per-platform remote setting is looked up, read as a type, and replaced
 * by a local default when it is missing or unusable. Key resolution is tested alone, as a pure
 * function of the published keys, the version and the platform. The fixture tests then run the
 * whole path: the manager finds the provider and device through the scene, resolves the key,
 * parses the value and falls back to the defaults that BaseRemoteConfig loads from a resource.
 * Those defaults live in a shared instance, so it has to be reset around each test and after its
 * resource is replaced. The last test covers the file-backed provider by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/remote_settings.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "remote/remote_config.h"
#include "remote/remote_config_manager.h"
#include "support/temp_dir.h"

namespace carlot::remote {
namespace {

using platform::LogCapture;
using platform::LogLevel;

// A key is built from the lower-case setting name, "_v" and the version, with an optional
// "_os_android" or "_os_ios" suffix. An exact match with the device's platform suffix wins, then
// the plain exact key, then the greatest published key of the same setting that sorts below the
// wanted one. If none fits, the plain key for the current version comes back although it was not
// published, so a later lookup finds no value.
TEST(RemoteKeyResolutionTest, PicksPlatformThenVersionThenNearestLowerVersion) {
    struct Case {
        std::string name;
        std::vector<std::string> known;
        std::string version;
        bool ios;
        std::string resolved;
    };
    // Versions compare as text. For 1.9 the candidates are 1.10 and 1.2; both sort below it,
    // because '1' and '2' come before '9', and 1.2 is the greater of the two, so it wins although
    // 1.10 is the later release. The camera_scroll_speed row shows that a key which sorts lower
    // still needs the right setting name.
    const std::vector<Case> cases{
        {"nearest lower version",
         {"tip_chance_v1.5", "tip_chance_v1.3"},
         "1.4",
         false,
         "tip_chance_v1.3"},
        {"platform key wins on Android",
         {"tip_chance_v1.4_os_android", "tip_chance_v1.4"},
         "1.4",
         false,
         "tip_chance_v1.4_os_android"},
        {"plain key on iOS",
         {"tip_chance_v1.4_os_android", "tip_chance_v1.4"},
         "1.4",
         true,
         "tip_chance_v1.4"},
        {"only the other platform: the device's own key (no value)",
         {"tip_chance_v1.4_os_ios"},
         "1.4",
         false,
         "tip_chance_v1.4"},
        {"nothing published", {}, "1.4", false, "tip_chance_v1.4"},
        {"only higher versions", {"tip_chance_v1.6"}, "1.4", false, "tip_chance_v1.4"},
        {"text order, not number order",
         {"tip_chance_v1.10", "tip_chance_v1.2"},
         "1.9",
         false,
         "tip_chance_v1.2"},
        {"other keys are not candidates",
         {"camera_scroll_speed_v1.0", "tip_chance_x"},
         "1.4",
         false,
         "tip_chance_v1.4"},
        {"lower version of the own platform",
         {"tip_chance_v1.2_os_ios"},
         "1.4",
         true,
         "tip_chance_v1.2_os_ios"},
    };
    // The case name goes into the failure message, since several rows share the same version and
    // expected key.
    for (const Case& c : cases) {
        EXPECT_EQ(RemoteConfigManager::ResolveKey(RemoteKey::tip_chance, c.known, c.version, c.ios),
                  c.resolved)
            << c.name;
    }
    // An enumerator written in capitals also gives a lower-case key, so published names do not
    // depend on how the enumerator is spelled.
    EXPECT_EQ(
        RemoteConfigManager::ResolveKey(RemoteKey::FIRST_INTERSTITIAL_SECONDS, {}, "2.0", false),
        "first_interstitial_seconds_v2.0");
}

/* A scene with its own defaults, remote values and device. */
class RemoteConfigTest : public ::testing::Test {
protected:
    // The services are registered by address and stay owned by the fixture. The reset comes before
    // the override, which works because the defaults are loaded on first use and not by the reset.
    // The list mixes good entries with ones that cannot be read as their type: "lots" for a float,
    // "1.5" for an int and "yes" for a bool.
    RemoteConfigTest() {
        scene.Services().Set<platform::Resources>(&resources);
        scene.Services().Set<platform::IDeviceService>(&device);
        BaseRemoteConfig::ResetInstance();
        resources.Override(BaseRemoteConfig::kAssetName, R"({"RemoteConfigList": [
            {"Key": "TIP_CHANCE", "Value": "15", "DevValue": ""},
            {"Key": "camera_scroll_speed", "Value": "0.25", "DevValue": " "},
            {"Key": "task_csv", "Value": ["head", "row 1"], "DevValue": "dev table"},
            {"Key": "LUNAR_CONSOLE_ENABLED", "Value": "true"},
            {"Key": "s_handler_multiplier", "Value": "lots"},
            {"Key": "FIRST_INTERSTITIAL_SECONDS", "Value": "1.5"},
            {"Key": "investor_offer_spawn_interval", "Value": "150"},
            {"Key": "DISPLAY_FIRST_SESSION_INTERSTITIAL", "Value": "yes"}]})");
    }
    // Drops the shared defaults so that neither this test's list nor an InEditor flag set on the
    // instance reaches the next test.
    ~RemoteConfigTest() override { BaseRemoteConfig::ResetInstance(); }

    // Replaces the whole remote set, so keys from an earlier call are gone. Until the first call
    // the scene has no remote provider and the manager answers from the local defaults alone.
    void Publish(const platform::Json& values) {
        remoteValues = platform::JsonRemoteSettings(values);
        scene.Services().Set<platform::IRemoteSettingsProvider>(&remoteValues);
    }

    // Declared first and therefore destroyed last: the services it points to are members below it,
    // and the playing guard refers to it.
    platform::Scene scene;
    platform::Scene::Playing playing{scene};
    platform::Resources resources{"/nonexistent-carlot-data"};
    platform::HeadlessDevice device{"android", "1.4"};
    platform::JsonRemoteSettings remoteValues;
    RemoteConfigManager manager;
};

// Reads the defaults directly, without the manager, so no remote key or version is involved.
TEST_F(RemoteConfigTest, LocalDefaultsAreParsedByType) {
    const BaseRemoteConfig& defaults = BaseRemoteConfig::Get();
    EXPECT_EQ(defaults.GetLocalInt(RemoteKey::tip_chance), 15);  // key matched in any case
    EXPECT_FLOAT_EQ(defaults.GetLocalFloat(RemoteKey::camera_scroll_speed), 0.25f);
    EXPECT_TRUE(defaults.GetLocalBool(RemoteKey::LUNAR_CONSOLE_ENABLED));
    // A JSON array of strings is joined with line breaks into one text.
    EXPECT_EQ(defaults.GetLocalString(RemoteKey::task_csv), "head\nrow 1");
    // The joined text is not a list of ints, and the result is an empty optional, which a caller
    // can tell apart from an empty list.
    EXPECT_FALSE(defaults.GetLocalList<int>(RemoteKey::task_csv).has_value());

    struct Bad {
        std::string what;
        std::function<bool()> zero;
        std::string logged;
    };
    // An unreadable or absent default gives the type's zero value and an error that names the
    // setting. "1.5" read as an int gives 0, not 1: nothing is cut off to make it fit.
    const std::vector<Bad> bad{
        {"float", [&] { return defaults.GetLocalFloat(RemoteKey::s_handler_multiplier) == 0.0f; },
         "RemoteConfig: Local float parse Failed to parse float from remote key: "
         "s_handler_multiplier"},
        {"int", [&] { return defaults.GetLocalInt(RemoteKey::FIRST_INTERSTITIAL_SECONDS) == 0; },
         "'1.5' of remote key FIRST_INTERSTITIAL_SECONDS was not in a correct format"},
        {"bool",
         [&] { return !defaults.GetLocalBool(RemoteKey::DISPLAY_FIRST_SESSION_INTERSTITIAL); },
         "'yes' of remote key DISPLAY_FIRST_SESSION_INTERSTITIAL was not recognized"},
        {"no entry",
         [&] { return defaults.GetLocalInt(RemoteKey::INTERSTITIAL_MIN_UPGRADE_COUNT) == 0; },
         "no local default for remote key INTERSTITIAL_MIN_UPGRADE_COUNT"},
    };
    for (const Bad& b : bad) {
        // A fresh capture for each row, so a message logged by an earlier row cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_TRUE(b.zero()) << b.what;
        EXPECT_TRUE(log.Contains(b.logged, LogLevel::Error)) << b.what;
    }
}

TEST_F(RemoteConfigTest, DevelopmentValuesApplyOnlyInTheEditor) {
    BaseRemoteConfig* defaults = BaseRemoteConfig::Instance();
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(manager.GetString(RemoteKey::task_csv), "head\nrow 1");
    // The flag is set on the shared instance after the manager has already read the key, and the
    // next read follows it, so the manager must not keep the earlier answer.
    defaults->InEditor = true;
    EXPECT_EQ(manager.GetString(RemoteKey::task_csv), "dev table");
    // A blank development value falls back to the value.
    EXPECT_FLOAT_EQ(manager.GetFloat(RemoteKey::camera_scroll_speed), 0.25f);
}

TEST_F(RemoteConfigTest, RemoteValuesOverrideDefaultsForThisVersion) {
    // The device is Android at 1.4. With no 1.4 key for tip_chance, 1.3 is the nearest lower one
    // and gives 40, while 1.5 is ignored. For the camera speed the Android key gives 0.5 ahead of
    // the plain 0.75. Numbers may be published as JSON numbers or as text.
    Publish({{"tip_chance_v1.3", 40},
             {"tip_chance_v1.5", 80},
             {"camera_scroll_speed_v1.4_os_android", "0.5"},
             {"camera_scroll_speed_v1.4", 0.75},
             {"task_csv_v1.4", "   "},
             {"lunar_console_enabled_v1.4", false}});
    EXPECT_EQ(manager.GetInt(RemoteKey::tip_chance), 40);
    EXPECT_FLOAT_EQ(manager.GetFloat(RemoteKey::camera_scroll_speed), 0.5f);
    EXPECT_EQ(manager.GetString(RemoteKey::task_csv), "head\nrow 1");  // blank remote text
    // A remote false has to beat the local "true"; it must not be taken for a missing value.
    EXPECT_FALSE(manager.GetBool(RemoteKey::LUNAR_CONSOLE_ENABLED));

    // Assigning to the member changes the device the scene already points to. The key is resolved
    // again on the next read, and on iOS the Android key no longer applies, which leaves the plain
    // one.
    device = platform::HeadlessDevice("ios", "1.4");
    EXPECT_FLOAT_EQ(manager.GetFloat(RemoteKey::camera_scroll_speed), 0.75f);
}

TEST_F(RemoteConfigTest, ARemoteValueOfTheWrongTypeFallsBackAndIsLogged) {
    Publish({{"tip_chance_v1.4", "plenty"}});
    LogCapture log;
    EXPECT_EQ(manager.GetInt(RemoteKey::tip_chance), 15);
    // The message carries the resolved key, version included, and the default that was used, so
    // the faulty entry can be found among several versions.
    EXPECT_TRUE(
        log.Contains("[REMOTE_CONFIG_UTIL] [REMOTE_CONFIG_UTIL] Parsing remote key "
                     "tip_chance_v1.4 failed using default value 15.",
                     LogLevel::Error));
}

// A value can parse and still be refused. Here the limits are part of the read: tip_chance takes
// 100 but not -1 or 101, and the spawn interval takes 1 but not 0 or -5.
TEST_F(RemoteConfigTest, RemoteValuesThatMakeNoSenseFallBackAndAreLogged) {
    struct Case {
        std::string key;
        platform::Json value;
        std::function<bool()> fellBack;
    };
    // Exact comparison is sound here because 0.25 and 150 have exact float forms.
    const auto cameraDefault = [&] {
        return manager.GetFloat(RemoteKey::camera_scroll_speed) == 0.25f;
    };
    const auto tipDefault = [&] { return manager.GetInt(RemoteKey::tip_chance) == 15; };
    const auto intervalDefault = [&] {
        return manager.GetFloat(RemoteKey::investor_offer_spawn_interval) == 150.0f;
    };
    // The rows hold the same bad value both as text and as a JSON number where the two take
    // different routes. 1e300 fits a double but lies far above the largest float, about 3.4e38, so
    // the check has to cover the narrowed value.
    const std::vector<Case> cases{
        // Not a number, or not a finite one: a NaN weight made every choice the first.
        {"camera_scroll_speed_v1.4", "nan", cameraDefault},
        {"camera_scroll_speed_v1.4", "inf", cameraDefault},
        {"camera_scroll_speed_v1.4", "-infinity", cameraDefault},
        // Finite as a double, infinite as the float it is read as.
        {"camera_scroll_speed_v1.4", "1e300", cameraDefault},
        {"camera_scroll_speed_v1.4", 1e300, cameraDefault},
        // Numbers the setting cannot mean.
        {"camera_scroll_speed_v1.4", 0, cameraDefault},
        {"tip_chance_v1.4", -1, tipDefault},
        {"tip_chance_v1.4", 101, tipDefault},
        {"investor_offer_spawn_interval_v1.4", 0, intervalDefault},
        {"investor_offer_spawn_interval_v1.4", "-5", intervalDefault},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value.dump());
        Publish({{c.key, c.value}});
        LogCapture log;
        EXPECT_TRUE(c.fellBack());
        // The error shows that the remote value was seen and refused. The default alone would also
        // come back if the key had simply not been found.
        EXPECT_TRUE(log.Contains("Parsing remote key " + c.key + " failed using default value",
                                 LogLevel::Error));
    }
    // The edges of what makes sense are taken.
    Publish({{"tip_chance_v1.4", 100}, {"investor_offer_spawn_interval_v1.4", "1"}});
    EXPECT_EQ(manager.GetInt(RemoteKey::tip_chance), 100);
    EXPECT_EQ(manager.GetFloat(RemoteKey::investor_offer_spawn_interval), 1.0f);
}

TEST_F(RemoteConfigTest, JsonValuesParseOrFallBack) {
    resources.Override(BaseRemoteConfig::kAssetName, R"({"RemoteConfigList": [
        {"Key": "GAMEPLAY_JSON", "Value": "[1, 2]"}]})");
    // The fixture's list may already be loaded, so the instance is dropped to make the next read
    // use the list set just above.
    BaseRemoteConfig::ResetInstance();
    EXPECT_EQ(manager.GetJson<std::vector<int>>(RemoteKey::GAMEPLAY_JSON),
              (std::vector<int>{1, 2}));
    Publish({{"gameplay_json_v1.4", "[3]"}});
    EXPECT_EQ(manager.GetJson<std::vector<int>>(RemoteKey::GAMEPLAY_JSON), std::vector<int>{3});
    // The bracket is left open, so parsing fails and the local [1, 2] is used instead of the [3]
    // published before.
    Publish({{"gameplay_json_v1.4", "[3"}});
    LogCapture log;
    EXPECT_EQ(manager.GetJson<std::vector<int>>(RemoteKey::GAMEPLAY_JSON),
              (std::vector<int>{1, 2}));
    // A JSON fallback is logged as information, unlike the number fallbacks above, which are
    // errors.
    EXPECT_TRUE(log.Contains("Parsing remote key gameplay_json_v1.4 failed", LogLevel::Info));
    EXPECT_FALSE(log.Contains("Parsing remote key", LogLevel::Error));
}

TEST(JsonRemoteSettingsTest, FileProviderReadsAnObjectOrNothing) {
    test::TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the returned path is opened for reading.
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    };
    const auto values = platform::JsonRemoteSettings::FromFile(
        write("remote.json", R"({"tip_chance_v1.0": "25", "flag": "TRUE", "speed": 1.5})"));
    // The keys come back sorted, not in the order of the file.
    EXPECT_EQ(values->GetKeys(), (std::vector<std::string>{"flag", "speed", "tip_chance_v1.0"}));
    EXPECT_EQ(values->GetInt("tip_chance_v1.0", 0), 25);
    EXPECT_TRUE(values->GetBool("flag", false));
    EXPECT_FLOAT_EQ(values->GetFloat("speed", 0.0f), 1.5f);
    EXPECT_EQ(values->GetString("speed", ""), "1.5");
    EXPECT_EQ(values->GetInt("absent", 7), 7);
    // An absent key gives the caller's default, but a present value of the wrong type throws. 1.5
    // is not cut down to 1.
    EXPECT_THROW(values->GetInt("speed", 0), std::runtime_error);
    EXPECT_THROW(values->GetBool("speed", false), std::runtime_error);

    // An empty path and a file that does not exist both give a provider without keys, never a null
    // pointer, so the result can be used unchecked.
    EXPECT_TRUE(platform::JsonRemoteSettings::FromFile("")->GetKeys().empty());
    EXPECT_TRUE(platform::JsonRemoteSettings::FromFile(dir.File("none.json"))->GetKeys().empty());
    LogCapture log;
    EXPECT_TRUE(platform::JsonRemoteSettings::FromFile(write("bad.json", "{\n  \"a\": ,\n}"))
                    ->GetKeys()
                    .empty());
    EXPECT_TRUE(log.Contains("bad.json:2:8 do not parse", LogLevel::Error));
}

}  // namespace
}  // namespace carlot::remote

/*
 * Checks the two analytics sinks: one that keeps what it is sent in memory, and one that appends
 * it to a file as lines of JSON. The memory tests send a mix of events and level reports, then
 * query the two lists. The file tests write through a sink and read the result back with
 * ReadLines, so a record counts as written when it parses again from disk. Temporary folders keep
 * the tests apart, and a log capture shows how a failed open is reported.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace carlot::platform {
namespace {

// Splitting on newlines works because a line break inside a text is escaped in JSON, so a record
// stays on one line. A file that cannot be opened gives an empty vector, which the size checks of
// the callers then catch.
std::vector<Json> ReadLines(const std::string& path) {
    std::vector<Json> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(Json::parse(line));  // every line is one whole JSON document
    }
    return lines;
}

// Starts from an explicit object, so an empty list gives {} and not a null value. A key given
// twice keeps its later value.
Json Parameters(std::initializer_list<std::pair<std::string, Json>> pairs) {
    Json json = Json::object();
    for (const auto& [key, value] : pairs) {
        json[key] = value;
    }
    return json;
}

TEST(MemoryAnalyticsTest, KeepsEventsAndLevelReportsInTheOrderSent) {
    MemoryAnalytics analytics;
    analytics.SendEvent("TipCollected", 2, Parameters({{"amount", "1.5K"}, {"app_time", 8.5}}),
                        1.0);
    analytics.LevelStarted(3, "level_3", 2.0);
    analytics.SendEvent("TipCollected", 3, Parameters({{"amount", "2K"}}), 3.0);
    analytics.SendEvent("LevelStart", 3, Json(), 4.0);  // not an object: sent without parameters
    analytics.LevelCompleted(3, "level_3", 5.0);
    analytics.LevelFailed(4, "level_4", 6.0);

    ASSERT_EQ(analytics.Events().size(), 3u);
    EXPECT_EQ(analytics.Count("TipCollected"), 2);
    EXPECT_EQ(analytics.Count("Nothing"), 0);
    // ASSERT and not EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(analytics.Last("TipCollected"), nullptr);
    // Two events carry this name; the later one, sent with level 3, must be found.
    EXPECT_EQ(analytics.Last("TipCollected")->parameters.dump(), R"({"amount":"2K"})");
    EXPECT_EQ(analytics.Last("TipCollected")->level, 3);
    EXPECT_EQ(analytics.Last("Nothing"), nullptr);
    EXPECT_TRUE(analytics.Last("LevelStart")->parameters.is_object());
    EXPECT_TRUE(analytics.Last("LevelStart")->parameters.empty());

    // Six calls split into three events and three reports: an event that happens to be named
    // LevelStart does not count as a level report.
    ASSERT_EQ(analytics.LevelReports().size(), 3u);
    EXPECT_EQ(analytics.LevelReports()[0].kind, LevelReportKind::Started);
    EXPECT_EQ(analytics.LevelReports()[1].kind, LevelReportKind::Completed);
    EXPECT_EQ(analytics.LevelReports()[2].kind, LevelReportKind::Failed);
    EXPECT_EQ(analytics.LevelReports()[2].levelText, "level_4");

    analytics.Clear();
    EXPECT_TRUE(analytics.Events().empty());
    EXPECT_TRUE(analytics.LevelReports().empty());
}

TEST(FileAnalyticsTest, AppendsOneJsonLinePerEventAcrossProgramRuns) {
    test::TempDir dir("analytics");
    const std::string path = dir.File("analytics.jsonl");
    {
        // The block closes the first sink before the second one opens the same path, as two
        // separate runs would.
        FileAnalytics analytics(path);
        ASSERT_TRUE(analytics.IsOpen());
        analytics.SendEvent("StationUpgrade", 2, Parameters({{"type", "Washing"}, {"level", 4}}),
                            1.5);
        analytics.LevelCompleted(2, "level_2", 2.25);
    }
    {
        FileAnalytics analytics(path);  // the next run appends
        analytics.SendEvent("Odd \"name\"\n", 3, Parameters({{"text", "line\nbreak"}}), 3.0);
        // Written at once: readable while the sink is still open.
        EXPECT_EQ(ReadLines(path).size(), 3u);
    }
    const std::vector<Json> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);
    // The dumped text is compared, so the order of the keys is part of the format. The times 1.5
    // and 2.25 are exact in binary and print without a rounding tail.
    EXPECT_EQ(lines[0].dump(), R"({"time":1.5,"event":"StationUpgrade","level":2,)"
                               R"("parameters":{"type":"Washing","level":4}})");
    EXPECT_EQ(lines[1].dump(),
              R"({"time":2.25,"report":"completed","level":2,"levelText":"level_2"})");
    EXPECT_EQ(lines[2].at("event"), "Odd \"name\"\n");
    EXPECT_EQ(lines[2].at("parameters").at("text"), "line\nbreak");
}

TEST(FileAnalyticsTest, BadTextIsReplacedRatherThanLosingTheEvent) {
    test::TempDir dir("analytics");
    const std::string path = dir.File("a.jsonl");
    FileAnalytics analytics(path);
    // The bytes FF and FE cannot occur in UTF-8, so neither the name nor the value can be written
    // as it stands.
    analytics.SendEvent("bad\xff", 1, Parameters({{"v", "x\xfe"}}), 0.0);
    const std::vector<Json> lines = ReadLines(path);
    // One line that parses and still carries its level is enough here; the replaced text itself is
    // not compared.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("level"), 1);
}

TEST(FileAnalyticsTest, AnUnwritableFileIsLoggedAndEventsAreDropped) {
    test::TempDir dir("analytics");
    // The capture must exist before the sink, since the warning comes from the sink's constructor.
    LogCapture log;
    FileAnalytics analytics(dir.File("missing-folder/analytics.jsonl"));
    EXPECT_FALSE(analytics.IsOpen());
    EXPECT_TRUE(log.Contains("[ANALYTICS] cannot open", LogLevel::Warning));
    analytics.SendEvent("TipCollected", 1, Json::object(), 0.0);
    analytics.LevelStarted(1, "level_1", 0.0);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);  // logged once, not per event
}

TEST(FileAnalyticsTest, DefaultPathIsInTheUserDataFolderNextToThePreferenceStore) {
    test::TempDir dir("analytics");
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied into a string because setenv may invalidate the pointer that getenv returned. The
    // optional keeps a variable that was not set apart from one that was.
    const std::optional<std::string> saved =
        old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    const std::string path = FileAnalytics::DefaultPath("CarLotTest");
    // The environment is restored before the first expectation, so a failed check cannot leave
    // later tests with the temporary folder.
    if (saved) {
        setenv("XDG_DATA_HOME", saved->c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(path, dir.Path() + "/CarLotTest/analytics.jsonl");
    FileAnalytics analytics(path);  // the folder exists
    EXPECT_TRUE(analytics.IsOpen());
}

}  // namespace
}  // namespace carlot::platform

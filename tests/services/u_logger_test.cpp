/*
 * Checks the lines ULogger writes by capturing the log while calling it. A line is the logger's
 * name in brackets, the message and, if an object is given, that object's name in parentheses. An
 * exception takes two lines, and a disabled logger writes none. Captures are made just before the
 * calls they watch, so the counts cover those calls alone.
 */
#include "services/u_logger.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scene.h"

namespace carlot::services {
namespace {

using platform::LogCapture;
using platform::LogLevel;

TEST(ULoggerTest, EachOperationWritesThePrefixedLineAtItsLevel) {
    struct Case {
        std::string name;
        std::function<void(const ULogger&)> write;
        LogLevel level;
    };
    const std::vector<Case> cases{
        {"Log", [](const ULogger& l) { l.Log("ready"); }, LogLevel::Info},
        {"LogWarning", [](const ULogger& l) { l.LogWarning("ready"); }, LogLevel::Warning},
        {"LogError", [](const ULogger& l) { l.LogError("ready"); }, LogLevel::Error},
    };
    const ULogger logger("MeroPrefAdapter", true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so lines[0] belongs to the operation under test.
        LogCapture log;
        c.write(logger);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].level, c.level);
        EXPECT_EQ(log.lines[0].text, "[MeroPrefAdapter] ready");
    }
}

TEST(ULoggerTest, ExceptionsGiveTheMessageThenTheException) {
    const ULogger logger("Store", true);
    LogCapture log;
    logger.LogException(std::out_of_range("index 4"));
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].level, LogLevel::Error);
    EXPECT_EQ(log.lines[0].text, "[Store] index 4");
    EXPECT_EQ(log.lines[1].level, LogLevel::Error);
    // The second line has no logger prefix; it gives the exception's type and then its message
    // again.
    EXPECT_EQ(log.lines[1].text, "std::out_of_range: index 4");
}

TEST(ULoggerTest, ADisabledLoggerWritesNothingAtAnyLevel) {
    ULogger logger("Quiet", false);
    LogCapture log;
    logger.Log("a");
    logger.LogWarning("b");
    logger.LogError("c");
    logger.LogException(std::runtime_error("d"));
    EXPECT_TRUE(log.lines.empty());
    logger.SetEnabled(true);
    // Shows that the capture does work, and that the four muted messages were dropped and not held
    // back: one line, not five.
    logger.Log("e");
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(ULoggerTest, TheContextObjectIsNamed) {
    platform::Scene scene;
    platform::GameObject* station = scene.CreateObject("WashingStation");
    auto* component = station->AddComponent<platform::Component>();
    const ULogger logger("Run", true);
    LogCapture log;
    logger.Log("unlocked", station);
    // A component has no name of its own in the line; the object that carries it is named.
    logger.LogWarning("busy", component);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0].text, "[Run] unlocked (WashingStation)");
    EXPECT_EQ(log.lines[1].text, "[Run] busy (WashingStation)");
}

}  // namespace
}  // namespace carlot::services

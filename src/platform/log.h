#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace carlot::platform {

/* Severity of a log line. */
enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

/* One log line as sinks receive it. */
struct LogLine {
    LogLevel level;
    std::string text;
};

/* The engine's logger: lines go to every sink whose level filter lets them through. The
   default sink writes to stderr; desktop front-ends add a file sink; tests capture lines. */
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    /* Adds a sink and returns its id; lines below `minimum` are not passed to it. */
    static int AddSink(Sink sink, LogLevel minimum = LogLevel::Info);
    static void RemoveSink(int id);
    /* Lines below this level reach no sink at all (default Info). */
    static void SetLevel(LogLevel minimum);
    static LogLevel GetLevel();
    /* Switches the built-in stderr sink on or off (on by default). */
    static void SetStderr(bool enabled, LogLevel minimum = LogLevel::Info);
    /* Adds a sink appending lines to a file; returns its id, or -1 if it cannot be opened. */
    static int AddFileSink(const std::string& path, LogLevel minimum = LogLevel::Info);
};

/* Collects every line logged while it lives; tests read `lines`. */
class LogCapture {
public:
    explicit LogCapture(LogLevel minimum = LogLevel::Info);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines;
    /* True if any captured line of at least `level` contains `fragment`. */
    bool Contains(std::string_view fragment, LogLevel level = LogLevel::Info) const;
    int Count(LogLevel level) const;

private:
    int _sink;
};

/* Replaces "{0}", "{1}", ... in `pattern` by the given texts. */
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace carlot::platform

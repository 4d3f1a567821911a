/*
 * Records game events and level reports in one of two ways: in memory, where they can be counted
 * and looked up, or appended to a file as one JSON object per line. Both replace parameters that
 * are not an object with an empty one, so consumers can rely on the shape.
 */
#include "platform/analytics.h"

#include <filesystem>

#include "platform/log.h"
#include "platform/user_data_folder.h"

namespace carlot::platform {
namespace {

AnalyticsParameters AsParameters(const AnalyticsParameters& parameters) {
    return parameters.is_object() ? parameters : AnalyticsParameters::object();
}

}  // namespace

const char* LevelReportName(LevelReportKind kind) {
    switch (kind) {
        case LevelReportKind::Started:
            return "started";
        case LevelReportKind::Completed:
            return "completed";
        case LevelReportKind::Failed:
            return "failed";
    }
    return "?";
}

// ---- MemoryAnalytics ----

void MemoryAnalytics::SendEvent(const std::string& name, int level,
                                const AnalyticsParameters& parameters, double time) {
    _events.push_back(AnalyticsEvent{name, level, AsParameters(parameters), time});
}

void MemoryAnalytics::ReportLevel(LevelReportKind kind, int level, const std::string& levelText,
                                  double time) {
    _levelReports.push_back(LevelReport{kind, level, levelText, time});
}

int MemoryAnalytics::Count(const std::string& name) const {
    int count = 0;
    for (const auto& e : _events) {
        count += e.name == name ? 1 : 0;
    }
    return count;
}

// Searches from the newest event backwards. The pointer refers into the event list, so a later
// SendEvent or Clear may invalidate it.
const AnalyticsEvent* MemoryAnalytics::Last(const std::string& name) const {
    for (auto it = _events.rbegin(); it != _events.rend(); ++it) {
        if (it->name == name) {
            return &*it;
        }
    }
    return nullptr;
}

void MemoryAnalytics::Clear() {
    _events.clear();
    _levelReports.clear();
}

// ---- FileAnalytics ----

FileAnalytics::FileAnalytics(std::string path) : _path(std::move(path)) {
    // Append mode keeps the lines of earlier runs, and binary mode keeps line ends as a bare
    // newline on every platform.
    _file.open(_path, std::ios::out | std::ios::app | std::ios::binary);
    // Failing to open is not fatal: the object stays usable and WriteLine skips every line.
    if (!_file.is_open()) {
        Log::Warning(
            FormatText("[ANALYTICS] cannot open {0}; analytics events are dropped", {_path}));
    }
}

void FileAnalytics::SendEvent(const std::string& name, int level,
                              const AnalyticsParameters& parameters, double time) {
    Json line = Json::object();
    line["time"] = time;
    line["event"] = name;
    line["level"] = level;
    line["parameters"] = AsParameters(parameters);
    WriteLine(line);
}

void FileAnalytics::ReportLevel(LevelReportKind kind, int level, const std::string& levelText,
                                double time) {
    Json line = Json::object();
    line["time"] = time;
    // Level reports carry the key "report" where events carry "event", which tells the two kinds
    // of line apart in the shared file.
    line["report"] = LevelReportName(kind);
    line["level"] = level;
    line["levelText"] = levelText;
    WriteLine(line);
}

void FileAnalytics::WriteLine(const Json& line) {
    if (!_file.is_open()) {
        return;
    }
    // Texts that are not valid UTF-8 are replaced rather than refused: an event is never lost.
    _file << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    // Flushed after each line, so records already written do not wait in the stream's buffer if
    // the game ends abruptly.
    _file.flush();
}

std::string FileAnalytics::DefaultPath(const std::string& appName) {
    return (std::filesystem::path(UserDataFolder(appName)) / "analytics.jsonl").string();
}

}  // namespace carlot::platform

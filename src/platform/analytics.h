#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace carlot::platform {

/* The parameters of an analytics event: a JSON object with string keys and text, int or float
   values, kept in the order they were set. */
using AnalyticsParameters = Json;

/* What a level report tells. */
enum class LevelReportKind { Started = 0, Completed = 1, Failed = 2 };

/* "started", "completed" or "failed". */
const char* LevelReportName(LevelReportKind kind);

/* One event as the service received it. `time` is the sender's clock in seconds (real time
   since the program started), used to order events when they are read back. */
struct AnalyticsEvent {
    std::string name;
    int level = 0;
    AnalyticsParameters parameters = AnalyticsParameters::object();
    double time = 0.0;
};

/* One level report as the service received it. */
struct LevelReport {
    LevelReportKind kind = LevelReportKind::Started;
    int level = 0;
    std::string levelText;
    double time = 0.0;
};

/* The publisher's analytics service: named events with the player's level number and
   parameters, and level started / completed / failed reports. Sending never fails outward;
   queueing and delivery are the service's business. */
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;

    /* Sends the event `name` for level number `level` (1-based) with `parameters` (an object;
       anything else is sent as no parameters). */
    virtual void SendEvent(const std::string& name, int level,
                           const AnalyticsParameters& parameters, double time) = 0;
    /* Reports a level with its number and its text ("level_3"). */
    virtual void ReportLevel(LevelReportKind kind, int level, const std::string& levelText,
                             double time) = 0;

    void LevelStarted(int level, const std::string& levelText, double time) {
        ReportLevel(LevelReportKind::Started, level, levelText, time);
    }
    void LevelCompleted(int level, const std::string& levelText, double time) {
        ReportLevel(LevelReportKind::Completed, level, levelText, time);
    }
    void LevelFailed(int level, const std::string& levelText, double time) {
        ReportLevel(LevelReportKind::Failed, level, levelText, time);
    }
};

/* Keeps everything sent in memory: tests and the simulator read it back. */
class MemoryAnalytics final : public IAnalyticsService {
public:
    void SendEvent(const std::string& name, int level, const AnalyticsParameters& parameters,
                   double time) override;
    void ReportLevel(LevelReportKind kind, int level, const std::string& levelText,
                     double time) override;

    const std::vector<AnalyticsEvent>& Events() const { return _events; }
    const std::vector<LevelReport>& LevelReports() const { return _levelReports; }
    /* How many events named `name` were sent. */
    int Count(const std::string& name) const;
    /* The last event named `name`, or nullptr. */
    const AnalyticsEvent* Last(const std::string& name) const;
    void Clear();

private:
    std::vector<AnalyticsEvent> _events;
    std::vector<LevelReport> _levelReports;
};

/* The desktop analytics sink: appends every event and level report as one JSON line to a file
   (flushed per line, so a killed program keeps everything sent before):
     {"time":12.5,"event":"TipCollected","level":3,"parameters":{"amount":"1.5K","app_time":80.2}}
     {"time":13.0,"report":"completed","level":3,"levelText":"level_3"}
   A file that cannot be opened is logged once; the sink then drops what it is sent. */
class FileAnalytics final : public IAnalyticsService {
public:
    explicit FileAnalytics(std::string path);

    void SendEvent(const std::string& name, int level, const AnalyticsParameters& parameters,
                   double time) override;
    void ReportLevel(LevelReportKind kind, int level, const std::string& levelText,
                     double time) override;

    bool IsOpen() const { return _file.is_open(); }
    const std::string& Path() const { return _path; }

    /* The analytics file of `appName` in the user's data folder, next to its preference
       store ($XDG_DATA_HOME/<appName>/analytics.jsonl or ~/.local/share/<appName>/...). */
    static std::string DefaultPath(const std::string& appName);

private:
    void WriteLine(const Json& line);

    std::string _path;
    std::ofstream _file;
};

}  // namespace carlot::platform

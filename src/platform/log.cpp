/*
 * Filters each line by one global level, then prints it to stderr and hands it to the added sinks
 * in ascending id order, each with its own minimum. All of this works on a single process-wide
 * state. A capture is a sink tied to the lifetime of its object, and a separate formatter fills
 * numbered placeholders.
 */
#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

namespace carlot::platform {
namespace {

struct SinkEntry {
    Log::Sink sink;
    LogLevel minimum;
};

struct LogState {
    std::map<int, SinkEntry> sinks;
    int nextId = 1;
    LogLevel level = LogLevel::Info;
    bool stderrOn = true;
    LogLevel stderrMinimum = LogLevel::Info;
};

// Built on first use, so code that logs during static initialisation already finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    if (level < state.level) {
        return;
    }
    // Owns a copy because `text` need not be null-terminated, which the `%s` below requires.
    LogLine line{level, std::string(text)};
    if (state.stderrOn && level >= state.stderrMinimum) {
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), line.text.c_str());
    }
    // Copy the sink list: a sink may remove itself or others while it runs.
    std::vector<SinkEntry> sinks;
    sinks.reserve(state.sinks.size());
    for (auto& [id, entry] : state.sinks) {
        sinks.push_back(entry);
    }
    for (auto& entry : sinks) {
        if (level >= entry.minimum) {
            entry.sink(line);
        }
    }
}

int Log::AddSink(Sink sink, LogLevel minimum) {
    LogState& state = State();
    // Ids only count up, so removing a stale id does not hit a sink added later.
    int id = state.nextId++;
    state.sinks[id] = SinkEntry{std::move(sink), minimum};
    return id;
}

void Log::RemoveSink(int id) {
    State().sinks.erase(id);
}

void Log::SetLevel(LogLevel minimum) {
    State().level = minimum;
}

LogLevel Log::GetLevel() {
    return State().level;
}

void Log::SetStderr(bool enabled, LogLevel minimum) {
    State().stderrOn = enabled;
    State().stderrMinimum = minimum;
}

int Log::AddFileSink(const std::string& path, LogLevel minimum) {
    auto file = std::make_shared<std::ofstream>(path, std::ios::app);
    if (!*file) {
        return -1;
    }
    // Sinks must be copyable and `Write` copies them, so the stream is shared; the file closes
    // when the last copy is gone.
    return AddSink(
        [file](const LogLine& line) {
            *file << "[" << LevelName(line.level) << "] " << line.text << '\n';
            file->flush();
        },
        minimum);
}

// The sink holds `this`, hence the removal in the destructor and the deleted copies.
LogCapture::LogCapture(LogLevel minimum)
    : _sink(Log::AddSink([this](const LogLine& line) { lines.push_back(line); }, minimum)) {}

LogCapture::~LogCapture() {
    Log::RemoveSink(_sink);
}

bool LogCapture::Contains(std::string_view fragment, LogLevel level) const {
    for (const auto& line : lines) {
        if (line.level >= level && line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Matches the exact level, whereas `Contains` also accepts higher ones.
int LogCapture::Count(LogLevel level) const {
    int count = 0;
    for (const auto& line : lines) {
        count += line.level == level ? 1 : 0;
    }
    return count;
}

// With arguments "a" and "b", "{1}-{0}" gives "b-a", while "{2}", "{}" and "{x}" stay as written.
// Inserted text is not scanned again.
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos && close > i + 1) {
                bool digits = true;
                size_t index = 0;
                for (size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') {
                        digits = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out.append(*(args.begin() + index));
                    // The loop's own increment then steps past the brace.
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(pattern[i]);
    }
    return out;
}

}  // namespace carlot::platform

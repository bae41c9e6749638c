// Diagnostic log with levels.
//
// Contract:
// - Every message goes to each attached sink in the order the sinks were added, synchronously,
//   on the calling thread (the game is single-threaded).
// - Messages below the minimum level are dropped before formatting.
// - `LogCapture` attaches a recording sink for the lifetime of the object; tests use it to assert
//   on what was logged.
// - Formatting uses fmt; formatting allocates, so hot paths log only on faults.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

const char* LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Adds a sink; returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);

    void SetMinLevel(LogLevel level) { minLevel_ = level; }
    LogLevel MinLevel() const { return minLevel_; }

    void Write(LogLevel level, std::string_view message);

    template <typename... Args>
    void Debug(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Debug, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Info(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Info, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Warn(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Warning, f, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void Error(fmt::format_string<Args...> f, Args&&... args) {
        Format(LogLevel::Error, f, std::forward<Args>(args)...);
    }

    /// A sink that prints "[level] message" to standard error.
    static Sink StderrSink();

private:
    template <typename... Args>
    void Format(LogLevel level, fmt::format_string<Args...> f, Args&&... args) {
        if (level < minLevel_ || sinks_.empty()) return;
        Write(level, fmt::format(f, std::forward<Args>(args)...));
    }

    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    LogLevel minLevel_ = LogLevel::Debug;
};

/// Records every message written to a log while it lives.
class LogCapture {
public:
    struct Line {
        LogLevel level;
        std::string message;
    };

    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    /// True when some line at `level` contains `fragment`.
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(LogLevel level) const;
    void Clear() { lines_.clear(); }

private:
    Log& log_;
    int id_;
    std::vector<Line> lines_;
};

}  // namespace vek::engine

/*
 * Passes each message at or above the minimum level to the sinks in turn. Two sinks are supplied:
 * one prints to standard error, the other stores copies for LogCapture to search and count.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace vek::engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

int Log::AddSink(Sink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Log::RemoveSink(int id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Log::Write(LogLevel level, std::string_view message) {
    // Format has already tested the level; this covers direct calls to Write.
    if (level < minLevel_) return;
    for (auto& entry : sinks_) entry.sink(level, message);
}

Log::Sink Log::StderrSink() {
    return [](LogLevel level, std::string_view message) {
        // A string_view need not end in a zero byte, so the precision limits what is read.
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), static_cast<int>(message.size()), message.data());
    };
}

LogCapture::LogCapture(Log& log) : log_(log) {
    // The sink keeps a pointer to this capture, which is why the destructor removes it; the log
    // must outlive the capture.
    id_ = log_.AddSink([this](LogLevel level, std::string_view message) {
        lines_.push_back({level, std::string(message)});
    });
}

LogCapture::~LogCapture() { log_.RemoveSink(id_); }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) {
        return l.level == level && l.message.find(fragment) != std::string::npos;
    });
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.level == level; }));
}

}  // namespace vek::engine

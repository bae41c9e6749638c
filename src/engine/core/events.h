// Event log: one JSON object per line, {"f":frame,"t":game_time,"ev":KIND,...}.
//
// Contract:
// - `Emit` is a no-op costing one branch when no stream and no listener is attached.
// - Fields are written in the order given; strings are escaped as JSON. Well-formed UTF-8 passes
//   through; each byte that is not part of a well-formed sequence is written as \ufffd (the
//   replacement character), so every line is valid JSON whatever bytes a message carries.
// - Numbers are written in their shortest round-trip form, so the same run gives the same bytes.
//   A NaN or infinite double is written as null, which JSON can hold.
// - Each line is flushed when written, so a killed process leaves every event before the kill.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vek::engine {

class Time;

class EventLog {
public:
    /// A 3-vector, written as a JSON array [x,y,z].
    using Vector = std::array<float, 3>;
    /// Floats are kept as floats so that they are written in their shortest form (0.12, not
    /// 0.11999999731779099).
    using Value = std::variant<int64_t, float, double, bool, std::string_view, Vector>;
    struct Field {
        std::string_view key;
        Value value;
        Field(std::string_view k, int v) : key(k), value(static_cast<int64_t>(v)) {}
        Field(std::string_view k, int64_t v) : key(k), value(v) {}
        Field(std::string_view k, float v) : key(k), value(v) {}
        Field(std::string_view k, double v) : key(k), value(v) {}
        Field(std::string_view k, bool v) : key(k), value(v) {}
        Field(std::string_view k, std::string_view v) : key(k), value(v) {}
        Field(std::string_view k, const char* v) : key(k), value(std::string_view(v)) {}
        Field(std::string_view k, const std::string& v) : key(k), value(std::string_view(v)) {}
        Field(std::string_view k, const Vector& v) : key(k), value(v) {}
    };
    using Listener = std::function<void(const std::string& line)>;

    explicit EventLog(const Time& time) : time_(time) {}

    /// Writes lines to `stream` (not owned; nullptr detaches).
    void SetStream(std::ostream* stream) { stream_ = stream; }
    int AddListener(Listener listener);
    void RemoveListener(int id);

    bool Enabled() const { return stream_ != nullptr || !listeners_.empty(); }
    void Emit(std::string_view kind, std::initializer_list<Field> fields = {});

private:
    const Time& time_;
    std::ostream* stream_ = nullptr;
    struct Entry {
        int id;
        Listener listener;
    };
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    std::string line_;
};

/// Appends `text` to `out` as a JSON string literal (bytes that are not UTF-8 as \ufffd).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace vek::engine

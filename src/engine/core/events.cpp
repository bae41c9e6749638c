/*
 * Builds each event as one line of JSON in a member buffer, then passes the finished line to the
 * stream and after it to the listeners. Emit writes the frame and game time, then the kind, then
 * the fields, picking the output form from the type each field holds. Text passes through
 * AppendJsonString and floating-point field values through AppendJsonNumber, which keep quotes,
 * control characters and non-finite numbers from breaking the line.
 */
#include "engine/core/events.h"

#include "engine/core/time.h"
#include "engine/core/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vek::engine {

void AppendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    while (!text.empty()) {
        const size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            out += "\\ufffd";  // one replacement character per byte that is not UTF-8
            text.remove_prefix(1);
            continue;
        }
        const char c = text.front();
        switch (c) {  // a lead byte of a longer sequence is none of these
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20)
                    fmt::format_to(std::back_inserter(out), "\\u{:04x}", static_cast<unsigned>(c));
                else
                    out.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    out.push_back('"');
}

namespace {

/// JSON has no NaN or infinity: those are written as null.
template <typename Number>
void AppendJsonNumber(std::string& out, Number value) {
    if (std::isfinite(value))
        fmt::format_to(std::back_inserter(out), "{}", value);
    else
        out += "null";
}

}  // namespace

int EventLog::AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void EventLog::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventLog::Emit(std::string_view kind, std::initializer_list<Field> fields) {
    if (!Enabled()) return;
    line_.clear();
    auto out = std::back_inserter(line_);
    // Doubled braces are fmt's escape for a literal one. Frame 3 at time 0.5 starts the line with
    // {"f":3,"t":0.5,"ev": and the kind follows.
    fmt::format_to(out, "{{\"f\":{},\"t\":{},\"ev\":", time_.FrameCount(), time_.GameTime());
    AppendJsonString(line_, kind);
    for (const Field& field : fields) {
        line_.push_back(',');
        AppendJsonString(line_, field.key);
        line_.push_back(':');
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, bool>) {
                    line_ += v ? "true" : "false";
                } else if constexpr (std::is_same_v<V, std::string_view>) {
                    AppendJsonString(line_, v);
                } else if constexpr (std::is_same_v<V, Vector>) {
                    line_.push_back('[');
                    AppendJsonNumber(line_, v[0]);
                    line_.push_back(',');
                    AppendJsonNumber(line_, v[1]);
                    line_.push_back(',');
                    AppendJsonNumber(line_, v[2]);
                    line_.push_back(']');
                } else if constexpr (std::is_floating_point_v<V>) {
                    AppendJsonNumber(line_, v);
                } else {
                    // Only int64_t gets this far, so no finiteness test is needed.
                    fmt::format_to(out, "{}", v);
                }
            },
            field.value);
    }
    line_.push_back('}');
    if (stream_) {
        *stream_ << line_ << '\n';
        stream_->flush();
    }
    // Listeners receive a reference to the shared buffer, which the next Emit overwrites; one that
    // needs the text later must copy it.
    for (auto& entry : listeners_) entry.listener(line_);
}

}  // namespace vek::engine

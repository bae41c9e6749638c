// Reads the event log that `vek --events` writes: JSON Lines of flat objects
// {"f":frame,"t":game_time,"ev":KIND,...}. Parsing is strict JSON, so a test that reads a log
// also checks that every line is valid.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::e2e {

struct EventLine {
    int64_t frame = 0;
    double time = 0.0;
    std::string kind;
    /// Every other field: strings unescaped, numbers, literals and arrays of them as written.
    std::map<std::string, std::string> fields;

    std::string Field(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
};

/// One line; nullopt (with `error` set) when it is not a flat JSON object starting f, t, ev.
std::optional<EventLine> ParseEventLine(std::string_view line, std::string& error);

/// Every line of a log; stops at the first bad line ("line N: why" in `error`).
std::vector<EventLine> ParseEventLog(std::string_view text, std::string& error);

/// The first event of `kind` after frame `after` whose `key` field reads `value` (any event of that
/// kind when `key` is empty), or null.
const EventLine* Find(const std::vector<EventLine>& events, const std::string& kind, const std::string& key = "",
                      const std::string& value = "", int64_t after = -1);

/// The skills `actor` started (its "skill" events), in log order; they point into `events`, which
/// must outlive them.
std::vector<const EventLine*> SkillsOf(const std::vector<EventLine>& events, const std::string& actor);
std::vector<const EventLine*> SkillsOf(std::vector<EventLine>&&, const std::string&) = delete;

/// The numbers of an array field as written ("[1,-2.5,3e-07]").
std::vector<double> Numbers(const std::string& array);

/// The distance over the floor (x and z) between two positions written as arrays, or -1 when
/// either is not a 3-vector.
double FloorDistance(const std::string& a, const std::string& b);

}  // namespace vek::e2e

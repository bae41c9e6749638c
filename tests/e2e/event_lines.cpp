/*
 * Turns the text of an event log into EventLine values and answers questions about them.
 * ParseEventLog cuts the text at newlines and hands each piece to ParseEventLine, which drives a
 * Reader from left to right and then checks what it collected. Reader knows only JSON tokens; the
 * rules about f, t, ev and repeated keys sit in ParseEventLine. Values that are not strings stay
 * as raw text, so Find compares spelling, and Numbers and FloorDistance do the conversion when a
 * test needs it.
 */
#include "e2e/event_lines.h"

#include "engine/core/utf8.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

namespace vek::e2e {

namespace {

// Has no four-byte form: the one caller passes four hex digits, so `code` is at most 0xffff, and
// it has already turned surrogates away. For example 0xe9 becomes the bytes c3 a9.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        out.push_back(static_cast<char>(0xe0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    }
}

// A cursor over text it does not own, so that text must outlive it. Eat and String take nothing
// but blanks when the expected first character is missing, which lets ParseEventLine try one kind
// of token after another at the same place.
class Reader {
public:
    explicit Reader(std::string_view text) : s_(text) {}

    bool AtEnd() const { return i_ == s_.size(); }
    // Only blanks and tabs count as space. A carriage return does not, so a line ending in "\r\n"
    // is rejected as having text after the object.
    void SkipSpace() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
    }
    bool Eat(char c) {
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    bool String(std::string& out) {
        SkipSpace();
        if (i_ >= s_.size() || s_[i_] != '"') return false;
        ++i_;
        out.clear();
        while (i_ < s_.size()) {
            char c = s_[i_++];
            if (c == '"') return true;
            // The cast matters: where char is signed, the bytes of a UTF-8 sequence are negative
            // and would pass for control characters.
            if (static_cast<unsigned char>(c) < 0x20) return false;
            if (c != '\\') {
                // JSON text is UTF-8: a byte that is not part of a well-formed sequence is an error.
                const size_t length = engine::Utf8SequenceLength(s_.substr(i_ - 1));
                if (length == 0) return false;
                // `i_` is already one past the lead byte, so the sequence starts at `i_ - 1` and
                // only `length - 1` bytes remain to be skipped.
                out.append(s_.substr(i_ - 1, length));
                i_ += length - 1;
                continue;
            }
            if (i_ >= s_.size()) return false;
            switch (char e = s_[i_++]) {
                case '"':
                case '\\':
                case '/': out.push_back(e); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                case 'u': {
                    unsigned code = 0;
                    // from_chars works on raw pointers, so the four digits must be known to lie
                    // inside the text first.
                    if (i_ + 4 > s_.size()) return false;
                    auto [end, ec] = std::from_chars(s_.data() + i_, s_.data() + i_ + 4, code, 16);
                    // from_chars stops quietly at the first character that is not a hex digit:
                    // "00g1" would give 0 after two digits. Comparing `end` demands all four.
                    if (ec != std::errc() || end != s_.data() + i_ + 4) return false;
                    i_ += 4;
                    // The log writes control characters and U+FFFD this way, never surrogate pairs.
                    if (code >= 0xd800 && code <= 0xdfff) return false;
                    AppendUtf8(out, code);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    /// A number, true, false or null, kept as written.
    bool Literal(std::string& out) {
        SkipSpace();
        for (const char* word : {"true", "false", "null"}) {
            std::string_view w(word);
            if (s_.substr(i_, w.size()) == w) {
                out = w;
                i_ += w.size();
                return true;
            }
        }
        const size_t start = i_;
        auto digits = [&] {
            size_t from = i_;
            while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
            return i_ > from;
        };
        if (i_ < s_.size() && s_[i_] == '-') ++i_;
        // JSON allows no digit after a leading zero. Of "012" only the 0 is taken, and the caller
        // then fails on the 1 where it wants a comma or a closing bracket.
        if (i_ < s_.size() && s_[i_] == '0') {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (i_ < s_.size() && s_[i_] == '.') {
            ++i_;
            if (!digits()) return false;
        }
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
            if (!digits()) return false;
        }
        out = s_.substr(start, i_ - start);
        return true;
    }

    /// An array of numbers and literals (a vector such as [0.5,0,0]), kept as written.
    bool Array(std::string& out) {
        SkipSpace();
        const size_t start = i_;
        if (!Eat('[')) return false;
        // Literal is called just to check and step over each element; `item` is discarded and the
        // result is the slice from '[' to ']'. Strings and nested arrays fail here, as does a
        // trailing comma.
        std::string item;
        if (!Eat(']')) {
            do {
                if (!Literal(item)) return false;
            } while (Eat(','));
            if (!Eat(']')) return false;
        }
        out = s_.substr(start, i_ - start);
        return true;
    }

private:
    std::string_view s_;
    size_t i_ = 0;
};

bool IsInteger(const std::string& text) {
    return !text.empty() && text.find_first_of(".eE") == std::string::npos && text != "true" && text != "false" &&
           text != "null";
}

}  // namespace

std::optional<EventLine> ParseEventLine(std::string_view line, std::string& error) {
    auto fail = [&error](std::string why) -> std::optional<EventLine> {
        error = std::move(why);
        return std::nullopt;
    };
    Reader r(line);
    // A vector rather than a map, because the order of the first three keys is checked below and
    // repeated keys must still be visible.
    std::vector<std::pair<std::string, std::string>> entries;
    // Runs parallel to `entries`. Once unescaped, "5" and 5 look the same, so this is what tells
    // them apart.
    std::vector<bool> quoted;
    if (!r.Eat('{')) return fail("not a JSON object");
    if (!r.Eat('}')) {
        do {
            std::string key, value;
            if (!r.String(key)) return fail("bad key");
            if (!r.Eat(':')) return fail("missing ':' after \"" + key + "\"");
            bool isString = r.String(value);
            if (!isString && !r.Literal(value) && !r.Array(value)) return fail("bad value of \"" + key + "\"");
            entries.emplace_back(key, value);
            quoted.push_back(isString);
        } while (r.Eat(','));
        if (!r.Eat('}')) return fail("missing '}'");
    }
    r.SkipSpace();
    if (!r.AtEnd()) return fail("text after the object");
    if (entries.size() < 3 || entries[0].first != "f" || entries[1].first != "t" || entries[2].first != "ev")
        return fail("does not start with f, t, ev");
    if (quoted[0] || !IsInteger(entries[0].second)) return fail("f is not a whole number");
    // The `quoted` test must come first, since a string value may be empty and back() needs a
    // character. An unquoted number ends in a digit, while true, null and arrays do not.
    if (quoted[1] || !std::isdigit(static_cast<unsigned char>(entries[1].second.back())))
        return fail("t is not a number");
    if (!quoted[2]) return fail("ev is not a string");
    EventLine event;
    event.frame = std::stoll(entries[0].second);
    event.time = std::stod(entries[1].second);
    event.kind = entries[2].second;
    for (size_t i = 3; i < entries.size(); ++i)
        if (!event.fields.emplace(entries[i].first, entries[i].second).second)
            return fail("duplicate key \"" + entries[i].first + "\"");
    return event;
}

// Events before a bad line are still returned, and `error` is left untouched on success, so pass
// it in empty. A blank line is an error; an empty text is not.
std::vector<EventLine> ParseEventLog(std::string_view text, std::string& error) {
    std::vector<EventLine> events;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            // `lineNumber` still counts finished lines here, hence the + 1.
            error = "line " + std::to_string(lineNumber + 1) + ": no final newline";
            return events;
        }
        ++lineNumber;
        std::string why;
        auto event = ParseEventLine(text.substr(pos, end - pos), why);
        if (!event) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return events;
        }
        events.push_back(std::move(*event));
        pos = end + 1;
    }
    return events;
}

// The pointer refers into `events` and dies with it or when it reallocates. A missing field reads
// as "", so an empty `value` also matches events without `key`.
const EventLine* Find(const std::vector<EventLine>& events, const std::string& kind, const std::string& key,
                      const std::string& value, int64_t after) {
    for (const EventLine& e : events)
        if (e.frame > after && e.kind == kind && (key.empty() || e.Field(key) == value)) return &e;
    return nullptr;
}

std::vector<const EventLine*> SkillsOf(const std::vector<EventLine>& events, const std::string& actor) {
    std::vector<const EventLine*> out;
    for (const EventLine& e : events)
        if (e.kind == "skill" && e.Field("actor") == actor) out.push_back(&e);
    return out;
}

std::vector<double> Numbers(const std::string& array) {
    std::vector<double> out;
    // Drops the '['. Each pass then reads a number and skips the one character behind it:
    // "[1,-2.5]" gives 1, skips ',', gives -2.5, skips ']', and the next read fails and ends the
    // loop. "[]" gives no numbers.
    std::stringstream in(array.substr(1));
    for (double v; in >> v;) {
        out.push_back(v);
        in.ignore(1);
    }
    return out;
}

double FloorDistance(const std::string& a, const std::string& b) {
    const std::vector<double> p = Numbers(a), q = Numbers(b);
    if (p.size() != 3 || q.size() != 3) return -1.0;
    // The height, element 1, is ignored: [1,5,2] and [4,0,6] are 5 apart, from 3 and 4. A real
    // distance is not negative, so -1 stays unambiguous.
    return std::hypot(p[0] - q[0], p[2] - q[2]);
}

}  // namespace vek::e2e

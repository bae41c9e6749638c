/*
 * Turns script text into frame-stamped events and an optional seed, or into a list of errors.
 * LoadInputScript reads the bytes and ParseInputScript walks them line by line, checking size and
 * encoding before it cuts the comment and splits the rest into words. ParseSeed or ParseLine then
 * reads the words and returns a message without a position, or an empty string on success; the
 * loop puts file and line number in front. A faulty line does not stop the loop unless the size
 * limit is passed, so one run can report several errors. Sorting by frame comes last, and only
 * when there were none.
 */
#include "app/input_script.h"

#include "engine/core/utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string>

namespace vek::app {

namespace {

// The words are views into the caller's text, so they are valid only as long as it is. A carriage
// return counts as a blank, which lets files with CRLF line ends parse too.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseFrame(std::string_view word, int64_t& frame) {
    // from_chars would accept a minus sign for a signed type; the digit check refuses "-1" first.
    // Digits too large for int64_t still fail below through ec.
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), frame);
    return ec == std::errc() && end == word.data() + word.size();
}

bool ParseAxis(std::string_view word, float& value) {
    // from_chars takes no leading plus, so "+0.5" is cut to "0.5"; a lone "+" is kept and fails to
    // parse.
    if (word.size() > 1 && word.front() == '+') word.remove_prefix(1);
    // from_chars also reads "inf" and "nan", hence the isfinite test. The end test refuses
    // leftovers, as in "0.5x"; both limits of the range are included.
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(value) && value >= -1.0f &&
           value <= 1.0f;
}

/// Reads the "down" or "up" that ends a key or button event (word 3); returns an error naming
/// `subject` ("key J"), or "".
std::string ReadState(const std::vector<std::string_view>& w, const std::string& subject, bool& down) {
    if (w.size() >= 4 && (w[3] == "down" || w[3] == "up")) {
        down = w[3] == "down";
        return {};
    }
    // "7 key J" ends in "after key J"; "7 key J hold" adds ", got 'hold'".
    return fmt::format("expected 'down' or 'up' after {}{}", subject,
                       w.size() < 4 ? "" : fmt::format(", got '{}'", w[3]));
}

/// Parses the words of one non-empty line into `event`; returns an error message or "".
std::string ParseLine(const std::vector<std::string_view>& w, ScriptEvent& event) {
    if (!ParseFrame(w[0], event.frame))
        return fmt::format("bad frame number '{}' (expected a whole number >= 0)", w[0]);
    if (w.size() < 2) return fmt::format("missing event after frame {}", event.frame);
    const std::string_view kind = w[1];
    size_t expected = 0;  // word count of a complete event of this kind
    if (kind == "key") {
        expected = 4;
        if (w.size() < 3) return "missing key name after 'key'";
        auto key = engine::KeyFromName(w[2]);
        if (!key) return fmt::format("unknown key '{}'", w[2]);
        bool down = false;
        if (std::string error = ReadState(w, fmt::format("key {}", w[2]), down); !error.empty()) return error;
        event.action = KeyEvent{*key, down};
    } else if (kind == "stick") {
        expected = 4;
        if (w.size() < 4) return "stick needs two axes: FRAME stick X Y";
        StickEvent stick{};
        if (!ParseAxis(w[2], stick.x)) return fmt::format("stick x '{}' is not a number in -1..1", w[2]);
        if (!ParseAxis(w[3], stick.y)) return fmt::format("stick y '{}' is not a number in -1..1", w[3]);
        event.action = stick;
    } else if (kind == "button") {
        expected = 4;
        if (w.size() < 3) return "missing button name after 'button' (expected attack, dodge or qte)";
        ScriptButton button{};
        if (w[2] == "attack")
            button = ScriptButton::Attack;
        else if (w[2] == "dodge")
            button = ScriptButton::Dodge;
        else if (w[2] == "qte")
            button = ScriptButton::Qte;
        else
            return fmt::format("unknown button '{}' (expected attack, dodge or qte)", w[2]);
        bool down = false;
        if (std::string error = ReadState(w, fmt::format("button {}", w[2]), down); !error.empty()) return error;
        event.action = ButtonEvent{button, down};
    } else if (kind == "click") {
        expected = 3;
        if (w.size() < 3) return "missing operation after 'click'";
        // The name is copied because the words are views into the script text, which the event may
        // outlive.
        event.action = ClickEvent{std::string(w[2])};
    } else if (kind == "quit") {
        expected = 2;
        event.action = QuitEvent{};
    } else {
        return fmt::format("unknown event '{}' (expected key, stick, button, click or quit)", kind);
    }
    // Each branch has already made sure of `expected` words, so w[expected] is the first surplus
    // one: for "5 quit now" expected is 2 and w[2] is "now".
    if (w.size() > expected) return fmt::format("unexpected '{}' after the {} event", w[expected], kind);
    return {};
}

/// Parses a `seed N` line into `seed`; returns an error message or "".
std::string ParseSeed(const std::vector<std::string_view>& w, std::optional<uint32_t>& seed) {
    if (seed) return "a second seed line (a script has at most one)";
    uint32_t value = 0;
    const bool digits = w.size() >= 2 && !w[1].empty() &&
                        std::all_of(w[1].begin(), w[1].end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return "expected a whole number from 0 to 4294967295 after 'seed'";
    auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), value);
    if (ec != std::errc() || end != w[1].data() + w[1].size())
        return fmt::format("seed '{}' is not a whole number from 0 to 4294967295", w[1]);
    if (w.size() > 2) return fmt::format("unexpected '{}' after the seed", w[2]);
    // Set only after all checks, so a faulty seed line does not make a later one count as the
    // second.
    seed = value;
    return {};
}

}  // namespace

// These are the words ParseLine accepts after "button", and the replay recorder writes them, so
// the two must change together.
const char* ScriptButtonName(ScriptButton button) {
    switch (button) {
        case ScriptButton::Attack: return "attack";
        case ScriptButton::Dodge: return "dodge";
        case ScriptButton::Qte: return "qte";
    }
    return "?";
}

InputScriptResult ParseInputScript(std::string_view text, std::string_view fileName) {
    InputScriptResult result;
    int lineNumber = 0;
    size_t pos = 0;
    // The comparison includes the end, so text ending in a newline yields one last empty line. The
    // size check relies on it: when the one byte too many is a newline, only that empty line has
    // its end above the limit.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (end > kMaxScriptBytes) {  // the line reaching past the limit
            result.errors.push_back(fmt::format("{}:{}: the script passes {} bytes here: scripts are at most {} bytes",
                                                fileName, lineNumber, kMaxScriptBytes, kMaxScriptBytes));
            break;
        }
        if (line.size() > kMaxScriptLineBytes) {
            result.errors.push_back(
                fmt::format("{}:{}: a line longer than {} bytes", fileName, lineNumber, kMaxScriptLineBytes));
            continue;
        }
        if (const auto fault = engine::FindInvalidUtf8(line)) {
            result.errors.push_back(
                fmt::format("{}:{}: not valid UTF-8 (byte 0x{:02X} at column {}): scripts are UTF-8 text", fileName,
                            lineNumber, fault->byte, fault->column));
            continue;
        }
        // A '#' cuts the line even inside a word: "10 click a#b" clicks "a".
        if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        std::vector<std::string_view> words = SplitWords(line);
        if (words.empty()) continue;
        if (words[0] == "seed") {
            if (std::string error = ParseSeed(words, result.script.seed); !error.empty())
                result.errors.push_back(fmt::format("{}:{}: {}", fileName, lineNumber, error));
            continue;
        }
        ScriptEvent event{0, lineNumber, QuitEvent{}};
        if (std::string error = ParseLine(words, event); !error.empty())
            result.errors.push_back(fmt::format("{}:{}: {}", fileName, lineNumber, error));
        else
            result.script.events.push_back(std::move(event));
    }
    if (!result.Ok()) {
        result.script = {};
        return result;
    }
    // The sort must be stable: a key's down and up on the same frame would otherwise be free to
    // swap.
    std::stable_sort(result.script.events.begin(), result.script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return result;
}

InputScriptResult LoadInputScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        InputScriptResult result;
        result.errors.push_back(fmt::format("{}: cannot read the input script", file.string()));
        return result;
    }
    // One byte past the limit is enough to refuse the script, whatever the file's size.
    std::string text(kMaxScriptBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read early, which is the normal case; gcount tells
    // how many bytes arrived, and the padding is cut off.
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseInputScript(text, file.string());
}

}  // namespace vek::app

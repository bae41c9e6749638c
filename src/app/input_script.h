// Input scripts for headless runs: what the player does, frame by frame.
//
// Format, one event per line ('#' starts a comment, blank lines are ignored):
//   FRAME key KEY down|up          a keyboard key (names as in engine::KeyFromName)
//   FRAME stick X Y                the on-screen joystick's axes, each in -1..1
//   FRAME button attack|dodge|qte down|up   an on-screen button
//   FRAME click OPERATION          an interface button bound to OPERATION
//   FRAME quit                     ask the world to quit
//   seed N                         the run's random seed (0..4294967295), at most once; a run
//                                  without --seed takes it (recorded replays carry it)
// FRAME is the rendered frame (0 is the first frame stepped). Lines need not be in frame order:
// the parsed script lists its events by frame, and in file order within one frame.
// Scripts are UTF-8 text, comments included, at most kMaxScriptBytes long with lines of at most
// kMaxScriptLineBytes (an hour of random play takes well under 1 MiB). Errors read
// "file:line: what is wrong"; a script with any error yields no events.
#pragma once

#include "engine/core/input_state.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vek::app {

inline constexpr size_t kMaxScriptBytes = size_t{4} << 20;
inline constexpr size_t kMaxScriptLineBytes = 4096;

enum class ScriptButton : uint8_t { Attack, Dodge, Qte };

const char* ScriptButtonName(ScriptButton button);

struct KeyEvent {
    engine::Key key;
    bool down;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};
struct StickEvent {
    float x;
    float y;
    friend bool operator==(const StickEvent&, const StickEvent&) = default;
};
struct ButtonEvent {
    ScriptButton button;
    bool down;
    friend bool operator==(const ButtonEvent&, const ButtonEvent&) = default;
};
struct ClickEvent {
    std::string operation;
    friend bool operator==(const ClickEvent&, const ClickEvent&) = default;
};
struct QuitEvent {
    friend bool operator==(const QuitEvent&, const QuitEvent&) = default;
};

using ScriptAction = std::variant<KeyEvent, StickEvent, ButtonEvent, ClickEvent, QuitEvent>;

struct ScriptEvent {
    int64_t frame;
    int line;  // 1-based line in the script file
    ScriptAction action;
};

struct InputScript {
    std::vector<ScriptEvent> events;  // by frame, then file order
    std::optional<uint32_t> seed;     // a `seed N` line
};

struct InputScriptResult {
    InputScript script;
    std::vector<std::string> errors;  // "file:line: message", in line order
    bool Ok() const { return errors.empty(); }
};

/// Parses script text; `fileName` only names the script in errors.
InputScriptResult ParseInputScript(std::string_view text, std::string_view fileName);
/// Reads and parses a script file; an unreadable file is an error naming it.
InputScriptResult LoadInputScript(const std::filesystem::path& file);

}  // namespace vek::app

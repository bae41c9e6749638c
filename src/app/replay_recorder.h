// Records what is played in a window run as an input script (input_script.h), so that
// `vek --headless --input FILE` plays the same run again.
//
// Contract:
// - The recorder is the world's input source: each frame it polls its sources in order (the
//   window's devices, an --input script) and then writes what they did at that frame: every key
//   that went down or up, the on-screen joystick's axes when they changed (from any device),
//   every on-screen button press and release that reached the game (as the ScriptTarget the
//   sources drive; it passes them on to the game), every interface button pressed (as `click`),
//   and `quit` when the poll asked the world to quit. Presses outside the poll are the game's own
//   doing and a replay redoes them itself.
// - The file starts with comment lines saying what it is and a `seed N` line; every frame that
//   wrote something is flushed at once, so a crash keeps everything up to the frame it crashed
//   in. `Finish` writes the frame count and the command that replays it.
// - A replay gives the same event log when it runs at the same --dt from the same persistent keys
//   (a data folder as it was when the recorded run started).
// - A steady frame with nothing to write allocates nothing. A write that fails is reported once,
//   in the log, and recording stops.
#pragma once

#include "app/script_input.h"
#include "engine/core/handle.h"
#include "engine/core/input_state.h"
#include "engine/math/math.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::engine {
class FixedJoystick;
}

namespace vek::app {

class ReplayRecorder final : public engine::InputSource, public ScriptTarget {
public:
    /// Creates (or empties) `file` and writes its header; nullptr and the reason when it cannot.
    static std::unique_ptr<ReplayRecorder> Open(const std::filesystem::path& file, uint32_t seed, double dt,
                                                ScriptTarget& game, engine::World& world, std::string& error);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    /// Polled in the order added, each frame.
    void AddSource(engine::InputSource& source) { sources_.push_back(&source); }
    void Poll(engine::World& world, engine::InputState& state) override;

    void SetStick(float x, float y) override;
    void Button(ScriptButton button, bool down) override;
    void Click(std::string_view operation) override;
    bool TakeKey(engine::Key key) override { return game_.TakeKey(key); }
    std::optional<engine::Key> GameKey(engine::Key key) const override { return game_.GameKey(key); }

    /// Writes the closing comment: `frames` frames were stepped.
    void Finish(int64_t frames);
    const std::filesystem::path& File() const { return file_; }

private:
    ReplayRecorder(std::FILE* out, std::filesystem::path file, double dt, ScriptTarget& game, engine::World& world);
    template <typename... Args>
    void Line(const char* format, Args... args);

    std::FILE* out_;
    std::filesystem::path file_;
    double dt_;
    ScriptTarget& game_;
    engine::World& world_;
    std::vector<engine::InputSource*> sources_;
    std::array<bool, static_cast<size_t>(engine::Key::Count)> held_{};  // the keys as pressed, last written
    engine::Weak<engine::FixedJoystick> joystick_;
    engine::Vec2 stick_{0.0f};
    int64_t frame_ = 0;
    bool polling_ = false;
    bool wrote_ = false;  // something this frame, to flush
    bool failed_ = false;
    bool quitWritten_ = false;
};

/// While it lives, a fatal signal (a crash) first prints where the replay of the run is, then
/// goes on as it would have without it (the handler before it, or the default: a core dump).
class CrashNote {
public:
    explicit CrashNote(const std::filesystem::path& replay);
    ~CrashNote();
    CrashNote(const CrashNote&) = delete;
    CrashNote& operator=(const CrashNote&) = delete;
};

}  // namespace vek::app

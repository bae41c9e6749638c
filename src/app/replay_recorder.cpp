/*
 * Writes a run's input to a script file while it is played, and can print that file's path on a
 * crash. During Poll the sources run with polling_ set, and stick, button and click calls write
 * their lines at once. Keys, direct joystick moves and quit are found afterwards by comparing the
 * state with what was known before. Script lines go through Line, which does nothing more after a
 * failed write. CrashNote is independent of the recorder and works from file-wide buffers, since a
 * signal handler receives only the signal number.
 */
#include "app/replay_recorder.h"

#include "engine/core/world.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/ui_button.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include <signal.h>
#include <unistd.h>

namespace vek::app {

std::unique_ptr<ReplayRecorder> ReplayRecorder::Open(const std::filesystem::path& file, uint32_t seed, double dt,
                                                     ScriptTarget& game, engine::World& world, std::string& error) {
    std::error_code ec;
    // The error code is not looked at: if the folder is still missing, fopen fails and its errno
    // gives the reason.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = std::strerror(errno);
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. From here the recorder owns `out`
    // and closes it in its destructor.
    std::unique_ptr<ReplayRecorder> recorder(new ReplayRecorder(out, file, dt, game, world));
    recorder->Line("# vek replay: what was played in a window run, frame by frame, at %.17g s per frame\n", dt);
    recorder->Line("# play it again: vek --headless --frames N --dt %.17g --input %s\n", dt, file.c_str());
    recorder->Line("# (with the persistent keys the run started from)\n");
    recorder->Line("seed %u\n", seed);
    std::fflush(out);
    return recorder;
}

ReplayRecorder::ReplayRecorder(std::FILE* out, std::filesystem::path file, double dt, ScriptTarget& game,
                               engine::World& world)
    : out_(out), file_(std::move(file)), dt_(dt), game_(game), world_(world) {
    // The observer holds `this`, so the destructor has to remove it, and the world must outlive
    // the recorder. The length goes with the text because a string_view need not end in a zero
    // byte.
    world_.System<engine::UiOperations>().SetPressObserver([this](std::string_view operation) {
        if (polling_)
            Line("%lld click %.*s\n", static_cast<long long>(frame_), static_cast<int>(operation.size()),
                 operation.data());
    });
}

ReplayRecorder::~ReplayRecorder() {
    world_.System<engine::UiOperations>().SetPressObserver({});
    std::fclose(out_);
}

template <typename... Args>
void ReplayRecorder::Line(const char* format, Args... args) {
    if (failed_) return;
    if (std::fprintf(out_, format, args...) < 0) {
        failed_ = true;
        world_.GetLog().Error("--record: cannot write to '{}': {}; recording stops", file_.string(),
                              std::strerror(errno));
    }
    wrote_ = true;
}

void ReplayRecorder::Poll(engine::World& world, engine::InputState& state) {
    // Set before the sources run, because the lines they cause are stamped with it.
    frame_ = world.GetTime().FrameCount();
    const bool quitBefore = world.QuitRequested();
    if (!joystick_) joystick_ = world.FindObjectOfType<engine::FixedJoystick>();
    polling_ = true;
    for (engine::InputSource* source : sources_) source->Poll(world, state);
    polling_ = false;

    const long long frame = static_cast<long long>(frame_);
    // The keys as pressed, not the keys the game reads for them: a replay's key lines go through
    // the player's bindings again (a key whose binding moved away reads as nothing).
    for (size_t i = 0; i < held_.size(); ++i) {
        const auto key = static_cast<engine::Key>(i);
        const std::optional<engine::Key> game = game_.GameKey(key);
        // A key for which GameKey gives nothing counts as up, so one that loses its mapping while
        // held gets its "up" line.
        const bool held = game && state.Held(*game);
        if (held == held_[i]) continue;
        held_[i] = held;
        Line("%lld key %s %s\n", frame, engine::KeyName(key), held ? "down" : "up");
    }
    // Mouse, fingers and the pad move the joystick directly: its axes are what they did.
    if (const engine::FixedJoystick* joystick = joystick_.Get(); joystick && joystick->Direction() != stick_) {
        stick_ = joystick->Direction();
        // Nine significant digits bring back the exact float when the script is parsed.
        Line("%lld stick %.9g %.9g\n", frame, static_cast<double>(stick_.x), static_cast<double>(stick_.y));
    }
    if (!quitBefore && world.QuitRequested() && !quitWritten_) {
        quitWritten_ = true;
        Line("%lld quit\n", frame);
    }
    // fprintf may only fill the buffer, so a full disk can first show here.
    if (wrote_ && !failed_ && std::fflush(out_) != 0) {
        failed_ = true;
        world.GetLog().Error("--record: cannot write to '{}': {}; recording stops", file_.string(),
                             std::strerror(errno));
    }
    wrote_ = false;
}

void ReplayRecorder::SetStick(float x, float y) {
    game_.SetStick(x, y);
    if (!polling_) return;
    Line("%lld stick %.9g %.9g\n", static_cast<long long>(frame_), static_cast<double>(x), static_cast<double>(y));
    // Takes over the direction the call led to, so that Poll does not see a change and write a
    // second stick line.
    if (const engine::FixedJoystick* joystick = joystick_.Get()) stick_ = joystick->Direction();
}

void ReplayRecorder::Button(ScriptButton button, bool down) {
    if (polling_)
        Line("%lld button %s %s\n", static_cast<long long>(frame_), ScriptButtonName(button), down ? "down" : "up");
    game_.Button(button, down);
}

void ReplayRecorder::Click(std::string_view operation) {
    // The press it makes is what the recorder sees (as every press of an interface button).
    game_.Click(operation);
}

void ReplayRecorder::Finish(int64_t frames) {
    Line("# the run ended after %lld frames: vek --headless --frames %lld --dt %.17g --input %s\n",
         static_cast<long long>(frames), static_cast<long long>(frames), dt_, file_.c_str());
    std::fflush(out_);
}

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Filled in advance, because formatting text is not async-signal-safe while write is.
char crashMessage[1024];
size_t crashLength = 0;
struct sigaction previous[std::size(kFatalSignals)];

void OnFatalSignal(int signal) {
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, crashMessage, crashLength);
    for (size_t i = 0; i < std::size(kFatalSignals); ++i)
        if (kFatalSignals[i] == signal) sigaction(signal, &previous[i], nullptr);
    // The signal is blocked while its handler runs, so this one stays pending and is delivered on
    // return, to the handler just restored.
    raise(signal);
}

}  // namespace

CrashNote::CrashNote(const std::filesystem::path& replay) {
    std::snprintf(crashMessage, sizeof crashMessage,
                  "vek: crashed; the replay of this run is %s (vek --headless --frames N --input %s)\n", replay.c_str(),
                  replay.c_str());
    // snprintf returns the untruncated length, which a long path could push past the buffer;
    // strlen measures what is really there.
    crashLength = std::strlen(crashMessage);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    // Installed only after the message is complete, so a signal arriving at once finds it ready.
    // The old handlers are saved for OnFatalSignal and the destructor.
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &action, &previous[i]);
}

CrashNote::~CrashNote() {
    for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &previous[i], nullptr);
}

}  // namespace vek::app

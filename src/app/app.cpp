#include "app/app.h"

#include "app/content_root.h"
#include "app/frame_runner.h"
#include "app/game_session.h"
#include "app/hot_reload.h"
#include "app/input_script.h"
#include "app/replay_recorder.h"
#include "app/script_input.h"
#include "app/window_app.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/audio/wav_output.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/store/data_dir.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>

namespace vek::app {

namespace {

// The demo: walk right, attack, dodge, walk left; keys and on-screen buttons both, so it shows the
// same thing whether the player's input is in desktop or phone mode.
constexpr int64_t kDemoFrames = 180;
constexpr const char* kDemoScript = R"(
 10 key D down
 10 stick 1 0
 40 key D up
 40 stick 0 0
 50 key J down
 50 button attack down
 80 key J up
 80 button attack up
100 key O down
100 button dodge down
106 key O up
106 button dodge up
120 key A down
120 stick -1 0
150 key A up
150 stick 0 0
)";

struct Run {
    InputScript script;
    std::ostream* events;                  // the event log's stream, or nullptr
    std::ostream* echo;                    // also prints every event here, or nullptr
    std::ostream* logErrors;               // warnings and errors of the log, or nullptr
    engine::AudioOutput* audio = nullptr;  // where the mix goes (nullptr: the null device)
    std::string audioWarning = {};         // logged once when the run has no sound device
};

/// Runs the frames of a started session (headless, in a window, for a screenshot); returns the
/// exit code.
using Driver = std::function<int(GameSession& session, ScriptInputSource& script)>;

int RunSession(Run run, const Options& options, const std::filesystem::path& contentRoot, std::ostream& err,
               const Driver& drive) {
    GameSession session({contentRoot, options.dataDir, options.seed, options.leveltest});
    engine::World& world = session.GetWorld();
    world.Events().SetStream(run.events);
    if (run.echo) world.Events().AddListener([out = run.echo](const std::string& line) { *out << line << '\n'; });
    AttachLogEvents(world);
    engine::AudioSystem::Of(world).SetOutput(run.audio);
    if (run.logErrors)
        world.GetLog().AddSink([out = run.logErrors](engine::LogLevel level, std::string_view message) {
            if (level >= engine::LogLevel::Warning)
                *out << '[' << engine::LogLevelName(level) << "] " << message << '\n';
        });
    if (!run.audioWarning.empty()) world.GetLog().Warn("{}", run.audioWarning);
    if (!session.Start(err)) return kExitInvalidContent;
    ScriptInputSource source(std::move(run.script), session);
    return drive(session, source);
}

/// Headless frames at the fixed step, driven by the script.
Driver Frames(int64_t frames, double dt) {
    return [frames, dt](GameSession& session, ScriptInputSource& script) {
        engine::World& world = session.GetWorld();
        world.SetInputSource(&script);
        RunFrames(world, frames, dt);
        world.SetInputSource(nullptr);
        return session.ScriptFailed() ? kExitUsage : kExitOk;
    };
}

/// The --events file of a run, when one was given: opened before the run, checked after it.
class EventFile {
public:
    explicit EventFile(const Options& options) : path_(options.events) {}

    /// False (after saying why) when the file cannot be opened for writing.
    bool Open(std::ostream& err) {
        if (!path_) return true;
        file_.open(*path_, std::ios::binary | std::ios::trunc);
        if (file_) return true;
        err << "--events: cannot write to '" << path_->string() << "'\n";
        return false;
    }
    /// The event log's stream, or nullptr without --events.
    std::ostream* Stream() { return path_ ? &file_ : nullptr; }
    /// Closes the file once the session is gone (its last events written); a run that went well
    /// becomes a failure when any line did not reach the file.
    int Close(int code, std::ostream& err) {
        if (!path_) return code;
        file_.close();
        if (!file_.fail()) return code;
        err << "vek: --events: cannot write to '" << path_->string() << "': the event log is incomplete\n";
        return code == kExitOk ? kExitUsage : code;
    }

private:
    std::optional<std::filesystem::path> path_;
    std::ofstream file_;
};

int Validate(const std::filesystem::path& root, std::ostream& out, std::ostream& err) {
    const std::vector<std::string> errors = ValidateGameContent(root);
    for (const std::string& error : errors) out << error << '\n';
    const std::vector<std::string> unused = UnusedGameKinds(root);
    if (!unused.empty()) {
        err << "vek: warning: " << unused.size() << (unused.size() == 1 ? " kind is" : " kinds are")
            << " registered but named by no content file (`type:`); the code behind them never runs"
            << " (kinds that by their description do nothing at run time are exempt: data nothing reads,"
            << " hooks that do nothing, passes that draw nothing):\n";
        for (const std::string& kind : unused) err << "vek: warning: unused kind " << kind << '\n';
    }
    if (errors.empty()) {
        out << "content ok: " << root.string() << '\n';
        return kExitOk;
    }
    out << errors.size() << (errors.size() == 1 ? " error" : " errors") << " in content: " << root.string() << '\n';
    return kExitInvalidContent;
}

/// Reads the --input script when one was given; false (after printing its errors) when it is bad.
bool LoadScript(const Options& options, InputScript& script, std::ostream& err) {
    if (!options.input) return true;
    InputScriptResult parsed = LoadInputScript(*options.input);
    for (const std::string& error : parsed.errors) err << error << '\n';
    if (!parsed.Ok()) return false;
    script = std::move(parsed.script);
    return true;
}

/// The options of a run of `script`: its seed line gives the seed unless --seed was given.
Options WithScriptSeed(const Options& options, const InputScript& script) {
    Options run = options;
    if (!run.seedGiven && script.seed) run.seed = *script.seed;
    return run;
}

/// The --audio-out file of a headless run: opened before the run, checked after it, as --events.
class AudioFile {
public:
    explicit AudioFile(const Options& options) : path_(options.audioOut) {}

    bool Open(std::ostream& err) {
        if (!path_ || wav_.Open(*path_)) return true;
        err << "--audio-out: cannot write to '" << path_->string() << "': " << wav_.Error() << '\n';
        return false;
    }
    engine::AudioOutput* Output() { return path_ ? &wav_ : nullptr; }
    int Close(int code, std::ostream& err) {
        if (!path_ || wav_.Close()) return code;
        err << "vek: --audio-out: cannot write to '" << path_->string() << "': " << wav_.Error()
            << "; the sound file is incomplete\n";
        return code == kExitOk ? kExitUsage : code;
    }

private:
    std::optional<std::filesystem::path> path_;
    engine::WavFileOutput wav_;
};

int Headless(const Options& options, const std::filesystem::path& root, std::ostream& err) {
    InputScript script;
    if (!LoadScript(options, script, err)) return kExitUsage;
    EventFile events(options);
    if (!events.Open(err)) return kExitUsage;
    AudioFile audio(options);
    if (!audio.Open(err)) return kExitUsage;
    const Options seeded = WithScriptSeed(options, script);
    Run run{std::move(script), events.Stream(), nullptr, &err, audio.Output()};
    const int code = RunSession(std::move(run), seeded, root, err, Frames(options.frames, options.dt));
    return events.Close(audio.Close(code, err), err);
}

int Screenshot(const Options& options, const std::filesystem::path& root, std::ostream& out, std::ostream& err) {
    InputScript script;
    if (!LoadScript(options, script, err)) return kExitUsage;
    EventFile events(options);
    if (!events.Open(err)) return kExitUsage;
    std::string error;
    std::unique_ptr<engine::GlWindow> window = OpenGameWindow(false, error);
    if (!window) {
        err << "vek: --screenshot needs an OpenGL 3.3 context: " << error << '\n';
        return kExitInternal;
    }
    const Options seeded = WithScriptSeed(options, script);
    Run run{std::move(script), events.Stream(), nullptr, &err};
    const ScreenshotRun shot{*options.screenshot, options.atFrame, options.dt};
    const int code =
        RunSession(std::move(run), seeded, root, err, [&](GameSession& session, ScriptInputSource& source) {
            return TakeScreenshot(session, *window, source, shot, root, out, err);
        });
    return events.Close(code, err);
}

/// Where a window run records what is played: --record, else the data folder's last-run file.
std::filesystem::path RecordFile(const Options& options) {
    return options.record ? *options.record : engine::ResolveDataDir(options.dataDir) / "last-run.input";
}

int Window(std::unique_ptr<engine::GlWindow> window, const Options& given, const std::filesystem::path& root,
           std::ostream& err) {
    InputScript script;
    if (!LoadScript(given, script, err)) return kExitUsage;
    const Options options = WithScriptSeed(given, script);
    EventFile events(options);
    if (!events.Open(err)) return kExitUsage;
    std::string audioError;
    std::unique_ptr<engine::SdlAudioDevice> device = engine::SdlAudioDevice::Open(audioError);
    Run run{{}, events.Stream(), nullptr, &err, device.get()};
    if (!device) run.audioWarning = "no sound device (" + audioError + "); the game plays on silently";
    const std::filesystem::path record = RecordFile(options);
    const int code = RunSession(std::move(run), options, root, err, [&](GameSession& session, ScriptInputSource&) {
        std::string error;
        std::unique_ptr<ReplayRecorder> recorder =
            ReplayRecorder::Open(record, options.seed, options.dt, session, session.GetWorld(), error);
        if (!recorder) {
            err << "vek: --record: cannot write to '" << record.string() << "': " << error << '\n';
            return kExitUsage;
        }
        const std::string note = "the replay of this run is " + record.string();
        if (HotReload* reload = session.ContentReload()) reload->SetRefusalNote(note);
        ScriptInputSource scripted(std::move(script), *recorder);
        const CrashNote crash(record);
        int played = kExitInternal;
        try {
            played = PlayInWindow(session, *window, {*recorder, &scripted, options.dt}, root, err);
        } catch (...) {
            err << "vek: " << note << '\n';
            throw;
        }
        recorder->Finish(session.GetWorld().GetTime().FrameCount());
        if (played == kExitInternal) err << "vek: " << note << '\n';
        return played;
    });
    return events.Close(code, err);
}

/// `why` says why there is no window.
int Demo(const Options& options, const std::string& why, const std::filesystem::path& root, std::ostream& out,
         std::ostream& err) {
    out << "vek: " << why << "; running a short headless demo (" << kDemoFrames << " frames). Its events:\n";
    EventFile events(options);
    if (!events.Open(err)) return kExitUsage;
    InputScriptResult demo = ParseInputScript(kDemoScript, "demo");
    // Events go to stdout; with --events they go to the file and are echoed to stdout.
    Run run{std::move(demo.script), options.events ? events.Stream() : &out, options.events ? &out : nullptr, nullptr};
    return events.Close(RunSession(std::move(run), options, root, err, Frames(kDemoFrames, options.dt)), err);
}

int Play(const Options& options, const Environment& environment, const std::filesystem::path& root, std::ostream& out,
         std::ostream& err) {
    if (!environment.hasDisplay)
        return Demo(options, "no display found (DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER are unset)", root, out,
                    err);
    std::string error;
    std::unique_ptr<engine::GlWindow> window = OpenGameWindow(true, error);
    if (!window) return Demo(options, "cannot open the game window: " + error, root, out, err);
    return Window(std::move(window), options, root, err);
}

}  // namespace

Environment ReadEnvironment(const char* argv0) {
    auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return {ExecutableDir(argv0), std::getenv("VEK_CONTENT_DIR"),
            isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("SDL_VIDEODRIVER")};
}

int RunApp(const Options& options, const Environment& environment, std::ostream& out, std::ostream& err) {
    const ContentRoot root = ResolveContentRoot(options.content, environment.contentDirVar, environment.exeDir);
    if (root.path.empty()) {
        err << "vek: " << root.error << '\n';
        return kExitUsage;
    }
    switch (options.mode) {
        case RunMode::Validate: return Validate(root.path, out, err);
        case RunMode::Headless: return Headless(options, root.path, err);
        case RunMode::Screenshot: return Screenshot(options, root.path, out, err);
        case RunMode::Play: return Play(options, environment, root.path, out, err);
    }
    return kExitUsage;
}

}  // namespace vek::app

/*
 * Finds out which content files differ from the running ones by comparing hashes, and swaps them
 * in if the whole content passes its check. The constructor records the first hashes and hooks
 * Frame into the world; Frame starts ReloadNow on the key or after the watch has gone quiet, and
 * counts down the notice. running_ moves forward only when a reload succeeds, so it describes what
 * the game is using and not what was last read.
 */
#include "app/hot_reload.h"

#include "engine/content/content.h"
#include "engine/core/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace vek::app {

namespace fs = std::filesystem;

namespace {

/// FNV-1a over the file's bytes; an unreadable file hashes as if empty and is caught by the check.
uint64_t HashFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    uint64_t hash = 14695981039346656037ull;
    char buffer[8192];
    // The last, partial read fails the stream but still reports its bytes, hence the second test.
    // A file of 10000 bytes yields 8192, then 1808, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            // The cast keeps bytes above 127 from being sign-extended into the upper bits of the
            // hash.
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

}  // namespace

HotReload::HotReload(engine::Assets& assets, engine::World& world) : assets_(assets), world_(world), running_(Read()) {
    hook_ = world_.AddFrameHook(engine::FramePhase::CameraBrain, [this] { Frame(); });
}

HotReload::~HotReload() {
    // The hook goes first, since it calls Frame on this object and Frame reads the descriptor
    // closed below.
    world_.RemoveFrameHook(hook_);
#ifdef __linux__
    if (watch_ >= 0) close(watch_);
#endif
}

HotReload::Fingerprints HotReload::Read() const {
    Fingerprints files;
    std::error_code ec;
    const fs::path& root = assets_.Root();
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".yaml" || it->is_directory(ec)) continue;
        files.emplace(it->path().lexically_relative(root).generic_string(), HashFile(it->path()));
    }
    return files;
}

HotReload::Outcome HotReload::ReloadNow() {
    Outcome outcome;
    Fingerprints now = Read();
    std::vector<std::string> changed;
    for (const auto& [path, hash] : now)
        if (auto it = running_.find(path); it == running_.end() || it->second != hash) changed.push_back(path);
    // The loop above finds new and edited files; this one finds the deleted, which only running_
    // still names.
    for (const auto& [path, hash] : running_)
        if (!now.contains(path)) changed.push_back(path);
    // The maps have no fixed order, so sorting gives the same list for the same changes.
    std::sort(changed.begin(), changed.end());
    outcome.files = changed.size();

    engine::Log& log = world_.GetLog();
    // With no change ok stays true and the success path runs with a count of 0. Undoing a refused
    // edit thus clears its error, as the hashes match running_ again.
    if (!changed.empty()) {
        std::vector<engine::ContentError> errors = engine::ValidateContent(assets_.Root(), assets_.Registry());
        if (errors.empty()) {
            // Deleted files are gone from the check above; only files that exist are read again.
            std::vector<std::string> present;
            std::copy_if(changed.begin(), changed.end(), std::back_inserter(present),
                         [&now](const std::string& path) { return now.contains(path); });
            errors = assets_.Reload(present).errors;
        }
        for (const engine::ContentError& error : errors) outcome.errors.push_back(error.ToString());
        outcome.ok = errors.empty();
    }

    if (!outcome.ok) {
        message_.clear();
        for (const std::string& error : outcome.errors) {
            log.Error("reload refused: {}", error);
            message_ += error;
            message_ += '\n';
        }
        message_ += fmt::format("reload refused: {} {} in content; the game runs on as it was", outcome.errors.size(),
                                outcome.errors.size() == 1 ? "error" : "errors");
        if (!refusalNote_.empty()) log.Error("{}", refusalNote_);
        messageIsError_ = true;
        // Stops the countdown of an earlier notice, which would otherwise clear this error in
        // Frame.
        noticeLeft_ = 0.0;
        return outcome;
    }
    // Left untouched by a refusal, so the refused files still count as changed at the next try.
    running_ = std::move(now);
    message_ = fmt::format("reloaded {} {}", outcome.files, outcome.files == 1 ? "file" : "files");
    log.Info("{}", message_);
    messageIsError_ = false;
    noticeLeft_ = kNoticeSeconds;
    return outcome;
}

bool HotReload::Watch() {
#ifdef __linux__
    if (watch_ < 0) watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0) {
        constexpr uint32_t kMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE;
        std::error_code ec;
        const fs::path& root = assets_.Root();
        // inotify does not watch subfolders and the iterator does not yield the root itself, so
        // the root is added here and each folder below.
        inotify_add_watch(watch_, root.c_str(), kMask);
        for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec)) inotify_add_watch(watch_, it->path().c_str(), kMask);
        return true;
    }
#endif
    world_.GetLog().Warn("no file watch on the content root here: F5 reloads content");
    return false;
}

void HotReload::Frame() {
    const double dt = world_.GetTime().UnscaledDeltaTime();
#ifdef __linux__
    if (watch_ >= 0) {
        alignas(inotify_event) char buffer[4096];
        // Drains the queue without looking at the events: any of them restarts the quiet time, and
        // the hashes decide later what changed. The descriptor is non-blocking, so an empty queue
        // ends the loop at once.
        while (read(watch_, buffer, sizeof buffer) > 0) {
            pending_ = true;
            quiet_ = 0.0;
        }
    }
#endif
    // quiet_ is tested before this frame's time is added. At 0.125 s a frame, a change seen in
    // frame 0 reloads in frame 2.
    if (world_.Input().Down(engine::Key::F5) || (pending_ && quiet_ >= kSettleSeconds)) {
        // Cleared for the key as well, so a change already picked up by F5 is not reloaded again
        // by the watch.
        pending_ = false;
        ReloadNow();
        return;
    }
    quiet_ += dt;
    if (noticeLeft_ > 0.0) {
        noticeLeft_ -= dt;
        if (noticeLeft_ <= 0.0) message_.clear();
    }
}

}  // namespace vek::app

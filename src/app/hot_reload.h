// Hot reload of content while the game runs, for the people who make it.
//
// Contract:
// - The reload knows the content files (every *.yaml under the root) as they were when it was
//   made, by their bytes. `ReloadNow` reads them all again; when none changed it only says so.
//   Otherwise the whole content is checked as at start (engine::ValidateContent), then the changed
//   files are swapped in (engine::Assets::Reload): all or nothing. A skill, sequence, material,
//   interface animator or tree is used in its new version from its next start (the next skill
//   start, cut-scene play, draw, animator play or start of the tree's root, its variables kept);
//   a scene or a template from the next scene load. What is running (a skill under way) finishes
//   on the version it started with.
// - A refused reload changes nothing that runs; its errors ("file:line:column: field: message")
//   stay the `Message` (an error) until a reload goes through, and are logged as errors. A good one
//   logs "reloaded N files" (N: files that differ from the running content) and shows that as the
//   `Message` for kNoticeSeconds of real time.
// - Attached to a world, F5 going down (the world's input) reloads, in the CameraBrain phase: after
//   every skill and sequence of the frame has run, before the frame is drawn. With `Watch` the
//   content folders are watched (inotify, on Linux); a change reloads once the files have been
//   quiet for kSettleSeconds of real time, so an editor's save in several writes reloads once.
// - A frame with nothing to reload allocates nothing: it reads the key and polls the watch.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek::engine {
class Assets;
class World;
}  // namespace vek::engine

namespace vek::app {

class HotReload {
public:
    static constexpr double kNoticeSeconds = 3.0;
    static constexpr double kSettleSeconds = 0.25;

    struct Outcome {
        bool ok = true;
        size_t files = 0;                 // files changed since the running content was read
        std::vector<std::string> errors;  // of a refused reload
    };

    /// Knows the files under `assets.Root()` as they are now; logs to `world`'s log.
    HotReload(engine::Assets& assets, engine::World& world);
    ~HotReload();
    HotReload(const HotReload&) = delete;
    HotReload& operator=(const HotReload&) = delete;

    /// Reloads what changed since the last good reload (or since the start). F5 calls it.
    Outcome ReloadNow();
    /// Starts watching the content folders (folders made later are not watched; F5 still sees
    /// them). False, after a warning in the log, when the system has no watch to offer.
    bool Watch();

    /// A line logged after the errors of every refused reload (where the run's replay is).
    void SetRefusalNote(std::string note) { refusalNote_ = std::move(note); }

    /// The last refused reload's errors, one per line, until a good one; else the notice of a good
    /// reload while it shows; else empty.
    std::string_view Message() const { return message_; }
    bool MessageIsError() const { return messageIsError_; }

private:
    using Fingerprints = std::unordered_map<std::string, uint64_t>;  // content path to hash of bytes
    Fingerprints Read() const;
    void Frame();

    engine::Assets& assets_;
    engine::World& world_;
    int hook_ = -1;
    Fingerprints running_;
    std::string message_;
    std::string refusalNote_;
    bool messageIsError_ = false;
    double noticeLeft_ = 0.0;  // seconds of real time the notice still shows
    int watch_ = -1;           // inotify descriptor
    bool pending_ = false;     // the watch saw a change not reloaded yet
    double quiet_ = 0.0;       // seconds of real time since the last change the watch saw
};

}  // namespace vek::app

// The game wired into a world: content types, content, persistent keys and the scene "Vek".
//
// Contract:
// - The session owns its world; the world is torn down before the store and the content it
//   uses, so components may use them until their last hook.
// - Start loads and checks all content before anything runs: on any error it prints every error
//   to `err` and returns false, and nothing of that content is used.
// - Every committed store write becomes a `store` event (key, value).
// - As a ScriptTarget it drives the scene's on-screen joystick, the player's on-screen buttons and
//   the interface's buttons; look-ups are cached and redone after a scene load. A click that no
//   active button is bound to is an error in the log: the run quits in that frame and
//   `ScriptFailed` turns true. Script keys go through the player's bindings (PlayerSettings).
// - Once started, the session offers the content's hot reload (hot_reload.h; F5 reloads in any
//   run, and the window run also watches the content files) and the debug overlay (F1).
#pragma once

#include "app/script_input.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::engine {
class World;
}

namespace vek::app {

class DebugOverlay;
class HotReload;

class GameSession final : public ScriptTarget {
public:
    struct Settings {
        std::filesystem::path contentRoot;
        std::optional<std::filesystem::path> dataDir;  // else $VEK_DATA_DIR, else the user's data folder
        uint32_t seed = 0;
        std::optional<int> leveltest;  // a LevelTest value applied to every load of the scene
    };

    explicit GameSession(const Settings& settings);
    ~GameSession() override;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    engine::World& GetWorld();
    bool Start(std::ostream& err);

    void SetStick(float x, float y) override;
    void Button(ScriptButton button, bool down) override;
    void Click(std::string_view operation) override;
    bool TakeKey(engine::Key key) override;
    std::optional<engine::Key> GameKey(engine::Key key) const override;
    /// Moves and presses the interface's focus with the script's keys (engine/ui/ui_focus.h).
    void KeysPolled(engine::World& world, const engine::InputState& keys) override;
    bool ScriptFailed() const;
    /// The folder of the persistent keys (and of screenshots), once started.
    const std::filesystem::path& DataDir() const;
    /// The content's hot reload; nullptr before a successful Start.
    HotReload* ContentReload();
    /// The debug overlay (F1, debug_overlay.h); nullptr before a successful Start.
    DebugOverlay* Overlay();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

/// Every error in the content under `root`, each "file:line:column: field: message".
std::vector<std::string> ValidateGameContent(const std::filesystem::path& root);

/// The kinds the game registers that no content file under `root` names by `type:`, in name
/// order, less the inert ones: kinds that by their description do nothing at run time (data
/// nothing reads, hooks that do nothing, passes that draw nothing), which content could only name
/// for show.
std::vector<std::string> UnusedGameKinds(const std::filesystem::path& root);

}  // namespace vek::app

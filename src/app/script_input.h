// Drives a world from an input script.
//
// Contract: at the input poll of frame F the source applies every not yet applied event of a
// frame <= F, in script order: keys are held until their "up" and reach the world's key state
// through the ScriptTarget's bindings (the keys the game reads for the keys held), set again at
// every poll until then, so a source polled before this one cannot let them go;
// `quit` asks the world to quit, and stick, button and click events go to the ScriptTarget, which
// the game wires to the on-screen joystick, the player's buttons and the interface; last the
// target sees the frame's keys (`KeysPolled`). Polling never allocates.
#pragma once

#include "app/input_script.h"
#include "engine/core/input_state.h"

#include <array>
#include <optional>
#include <string_view>

namespace vek::app {

/// Where the on-screen parts of a script go.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;
    /// The on-screen joystick's axes, each in -1..1; they stay until the next stick event.
    virtual void SetStick(float x, float y) = 0;
    /// A finger going down on or coming up from an on-screen button.
    virtual void Button(ScriptButton button, bool down) = 0;
    /// A click on the interface button bound to `operation`.
    virtual void Click(std::string_view operation) = 0;
    /// A key went down: true when something takes it for itself (a binding being set), so the
    /// game never sees it.
    virtual bool TakeKey(engine::Key key) {
        (void)key;
        return false;
    }
    /// The key the game reads while `key` is held, or nullopt for none (the player's bindings).
    virtual std::optional<engine::Key> GameKey(engine::Key key) const { return key; }
    /// The frame's keys, as the game reads them, are set: the interface's focus takes its turn.
    virtual void KeysPolled(engine::World& world, const engine::InputState& keys) {
        (void)world;
        (void)keys;
    }
};

class ScriptInputSource final : public engine::InputSource {
public:
    ScriptInputSource(InputScript script, ScriptTarget& target);

    void Poll(engine::World& world, engine::InputState& state) override;

    /// True once every event has been applied.
    bool Finished() const { return next_ == script_.events.size(); }

private:
    InputScript script_;
    ScriptTarget& target_;
    size_t next_ = 0;
    std::array<bool, static_cast<size_t>(engine::Key::Count)> held_{};     // the script's keys, as pressed
    std::array<bool, static_cast<size_t>(engine::Key::Count)> pressed_{};  // the game keys set last poll
};

}  // namespace vek::app

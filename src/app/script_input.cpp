#include "app/script_input.h"

#include "engine/core/world.h"

namespace vek::app {

ScriptInputSource::ScriptInputSource(InputScript script, ScriptTarget& target)
    : script_(std::move(script)), target_(target) {}

void ScriptInputSource::Poll(engine::World& world, engine::InputState& state) {
    const int64_t frame = world.GetTime().FrameCount();
    for (; next_ < script_.events.size() && script_.events[next_].frame <= frame; ++next_) {
        const ScriptEvent& event = script_.events[next_];
        if (auto* key = std::get_if<KeyEvent>(&event.action)) {
            held_[static_cast<size_t>(key->key)] = key->down && !target_.TakeKey(key->key);
        } else if (auto* stick = std::get_if<StickEvent>(&event.action)) {
            target_.SetStick(stick->x, stick->y);
        } else if (auto* button = std::get_if<ButtonEvent>(&event.action)) {
            target_.Button(button->button, button->down);
        } else if (auto* click = std::get_if<ClickEvent>(&event.action)) {
            target_.Click(click->operation);
        } else {
            world.Quit();
        }
    }
    // The game keys of the keys held, set again at every poll (a source polled before this one
    // cannot let them go); a game key the script held last poll and holds no more is released.
    std::array<bool, static_cast<size_t>(engine::Key::Count)> game{};
    for (size_t k = 0; k < held_.size(); ++k)
        if (held_[k])
            if (const std::optional<engine::Key> key = target_.GameKey(static_cast<engine::Key>(k)))
                game[static_cast<size_t>(*key)] = true;
    for (size_t k = 0; k < game.size(); ++k)
        if (game[k] || pressed_[k]) state.SetHeld(static_cast<engine::Key>(k), game[k]);
    pressed_ = game;
    target_.KeysPolled(world, state);
}

}  // namespace vek::app

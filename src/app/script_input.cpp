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
    state.ReleaseAll();
    for (size_t k = 0; k < held_.size(); ++k)
        if (held_[k])
            if (const std::optional<engine::Key> game = target_.GameKey(static_cast<engine::Key>(k)))
                state.SetHeld(*game, true);
    target_.KeysPolled(world, state);
}

}  // namespace vek::app

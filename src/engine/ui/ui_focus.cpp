/*
 * Moves a focus among the buttons of the front open screen by keys or pad, and presses the focused
 * one. Screens join the open list while enabled; each Step picks the front one, collects its
 * pressable buttons, repairs the focus, then handles direction and finally confirm. Move relies on
 * the button list that the same Step collected.
 */
#include "engine/ui/ui_focus.h"

#include "engine/core/input_state.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace vek::engine {

namespace {

constexpr Vec2 kReferenceScreen{960.0f, 540.0f};  // any size serves: the canvas scales uniformly

std::optional<Vec2> CenterOf(const UiLayer& layer, const UiButton& button) {
    const auto* rect = button.GetObject().GetComponent<RectTransform>();
    if (!rect) return std::nullopt;
    const std::optional<UiPlacement> at = layer.PlacementOf(*rect, kReferenceScreen);
    if (!at) return std::nullopt;
    // The own frame has its pivot at the origin, so the centre depends on the pivot: a 100 x 40
    // rectangle with pivot (0, 0) has it at (50, 20).
    return at->ToCanvas((at->min + at->max) * 0.5f);
}

}  // namespace

void UiScreen::OnEnable() { GetWorld().System<UiNavigation>().open_.push_back(this); }

void UiScreen::OnDisable() {
    auto& open = GetWorld().System<UiNavigation>().open_;
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
}

UiScreen* UiNavigation::Front() const {
    UiScreen* front = nullptr;
    for (UiScreen* screen : open_)
        if (!front || screen->layer >= front->layer) front = screen;
    return front;
}

void UiNavigation::CollectButtons(const UiScreen& screen) {
    buttons_.clear();
    screen.GetObject().GetComponentsInChildren(buttons_);
    std::erase_if(buttons_, [](const UiButton* b) { return !b->Pressable(); });
}

// The order of `screen.first` decides before the order of the buttons. Without a match the first
// collected button is taken, and null when there is none.
UiButton* UiNavigation::DefaultButton(const UiScreen& screen) {
    for (const std::string& operation : screen.first)
        for (UiButton* button : buttons_)
            if (button->operation == operation) return button;
    return buttons_.empty() ? nullptr : buttons_.front();
}

void UiNavigation::Step(const InputState& keys, float realDeltaSeconds, Vec2 padStick, bool padConfirm) {
    // Tracked before the early return, so a confirm already held when a screen opens does not
    // count as a new press.
    const bool confirmWentDown = padConfirm && !padConfirmHeld_;
    padConfirmHeld_ = padConfirm;
    UiScreen* screen = Front();
    if (!screen) {
        focused_.Reset();
        focusScreen_.Reset();
        held_ = Direction::None;
        return;
    }
    CollectButtons(*screen);
    if (focusScreen_.Get() != screen) {
        focusScreen_ = screen;
        moved_ = false;
        // A direction held while the screen changes must be released before it moves the focus
        // here.
        held_ = Direction::Blocked;
    }
    UiButton* focused = focused_.Get();
    // Until the player has moved, the default is chosen afresh each step, so it follows buttons
    // that appear or vanish. After that the focus stays until its button is no longer collected.
    if (!moved_ || !focused || std::find(buttons_.begin(), buttons_.end(), focused) == buttons_.end()) {
        focused_ = DefaultButton(*screen);
        moved_ = false;
    }

    // One direction at a time: the vertical ones are tested first, so Up with Left counts as Up.
    Direction direction = Direction::None;
    if (keys.Held(Key::Up) || keys.Held(Key::W) || padStick.y > kStickThreshold)
        direction = Direction::Up;
    else if (keys.Held(Key::Down) || keys.Held(Key::S) || padStick.y < -kStickThreshold)
        direction = Direction::Down;
    else if (keys.Held(Key::Left) || keys.Held(Key::A) || padStick.x < -kStickThreshold)
        direction = Direction::Left;
    else if (keys.Held(Key::Right) || keys.Held(Key::D) || padStick.x > kStickThreshold)
        direction = Direction::Right;
    if (held_ == Direction::Blocked && direction != Direction::None) {
        // still held from before the screen came up
    } else if (direction != held_) {
        // Releasing also comes through here: Blocked or a held direction becomes None, and Move
        // ignores None.
        held_ = direction;
        repeatIn_ = kRepeatDelay;
        Move(direction);
    } else if (direction != Direction::None) {
        repeatIn_ -= realDeltaSeconds;
        if (repeatIn_ <= 0.0f) {
            // Adding instead of assigning keeps the rhythm: a step that overruns by 0.01 s
            // shortens the next wait by as much.
            repeatIn_ += kRepeatInterval;
            Move(direction);
        }
    }

    const bool confirm = keys.Down(Key::Return) || keys.Down(Key::Space) || confirmWentDown;
    // Runs last, so it presses the button reached in this same step, and nothing here uses the
    // button list after an operation that may change it.
    if (UiButton* target = focused_.Get(); confirm && target) target->Press();
}

// Focuses the lowest-scoring button whose centre lies ahead of the current one; with no candidate
// the focus stays.
void UiNavigation::Move(Direction direction) {
    UiButton* from = focused_.Get();
    if (direction == Direction::None || !from) return;
    const UiLayer& layer = world_.System<UiLayer>();
    const std::optional<Vec2> origin = CenterOf(layer, *from);
    if (!origin) return;
    const Vec2 axis = direction == Direction::Up     ? Vec2(0.0f, 1.0f)
                      : direction == Direction::Down ? Vec2(0.0f, -1.0f)
                      : direction == Direction::Left ? Vec2(-1.0f, 0.0f)
                                                     : Vec2(1.0f, 0.0f);
    UiButton* best = nullptr;
    float bestScore = std::numeric_limits<float>::infinity();
    for (UiButton* button : buttons_) {
        if (button == from) continue;
        const std::optional<Vec2> center = CenterOf(layer, *button);
        if (!center) continue;
        const Vec2 delta = *center - *origin;
        const float along = glm::dot(delta, axis);
        if (along < 1.0f) continue;  // not in that direction
        // Straight ahead beats nearer but far off to the side.
        const float score = along + 2.0f * std::abs(delta.x * axis.y - delta.y * axis.x);
        if (score < bestScore) {
            bestScore = score;
            best = button;
        }
    }
    if (!best) return;
    focused_ = best;
    moved_ = true;
}

}  // namespace vek::engine

// Keyboard state for one frame.
//
// Contract: the frame loop polls its input source once at the start of every frame; during the
// frame `Held` is the latest sample, `Down`/`Up` are true only in the frame in which the key went
// down/up. Fixed steps in that frame all see the same sample.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vek::engine {

enum class Key : uint8_t {
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    Escape,
    Space,
    Return,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    F1,
    F2,
    F3,
    F4,
    F5,
    Count
};

/// Parses a key name ("J", "Escape", "Space", "Up", "F1", "0"...); case-insensitive.
std::optional<Key> KeyFromName(std::string_view name);
const char* KeyName(Key key);

class InputState {
public:
    bool Held(Key key) const { return held_[Index(key)]; }
    bool Down(Key key) const { return held_[Index(key)] && !previous_[Index(key)]; }
    bool Up(Key key) const { return !held_[Index(key)] && previous_[Index(key)]; }

    /// Starts a new frame: the current sample becomes the previous one.
    void BeginFrame() { previous_ = held_; }
    void SetHeld(Key key, bool held) { held_[Index(key)] = held; }
    void ReleaseAll() { held_.fill(false); }

private:
    static size_t Index(Key key) { return static_cast<size_t>(key); }
    std::array<bool, static_cast<size_t>(Key::Count)> held_{};
    std::array<bool, static_cast<size_t>(Key::Count)> previous_{};
};

class World;

/// Fills the input state at the start of each frame (a window, an input script, a test).
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(World& world, InputState& state) = 0;
};

}  // namespace vek::engine

// The debug overlay, for the people who make the game, drawn by the interface layer (its own
// canvas, its text renderer) over everything else.
//
// Contract:
// - F1 going down (the world's input) shows or hides it, in the CameraBrain phase, in every run
//   (so a `key F1 down` line shows it in a screenshot); the renderer's collider view follows the
//   same key (renderer.h), and `Visible` tells a renderer attached later which way to start.
// - Shown, it lists every frame: a graph of the last kFrames frames' real time (0 to 33 ms) with
//   the last, mean and worst; for each actor (the scene's StateManagers but bullets) its current
//   skill, its sequence's time and its tree's running node; the live camera and its priority;
//   the active and pooled objects of each effect and bullet pool in use; the time scale.
// - The message of the content's hot reload (hot_reload.h) shows whether the overlay is shown or
//   not: its errors in red until a good reload, its notice in green.
// - Its objects are made the first time they are needed after each scene load (a load takes them
//   with the scene), so its canvas comes after the scene's and draws on top. Hidden with no
//   message, a frame only reads the key. Shown, a frame whose lines did not change allocates
//   nothing, and one whose lines did allocates only for new glyphs.
#pragma once

#include "engine/core/handle.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

namespace vek::engine {
class BehaviorTree;
class Object;
class RectTransform;
class UiImage;
class UiText;
class World;
}  // namespace vek::engine

namespace vek::game {
class AnimationManager;
class StateManager;
}  // namespace vek::game

namespace vek::app {

class HotReload;

class DebugOverlay {
public:
    static constexpr size_t kFrames = 120;

    /// `reload` (may be null) is the hot reload whose message shows.
    DebugOverlay(engine::World& world, const HotReload* reload);
    ~DebugOverlay();
    DebugOverlay(const DebugOverlay&) = delete;
    DebugOverlay& operator=(const DebugOverlay&) = delete;

    bool Visible() const { return visible_; }
    /// The text of the panel as last shown (for tests).
    const std::string& PanelText() const { return panel_; }

private:
    struct Actor {
        engine::Weak<game::StateManager> state;
        engine::Weak<game::AnimationManager> animation;
        engine::Weak<engine::BehaviorTree> tree;
    };

    struct Bar {
        engine::Weak<engine::RectTransform> rect;
        engine::Weak<engine::UiImage> image;
    };

    void Frame();
    void Build();
    void FindActors();
    void WritePanel();

    engine::World& world_;
    const HotReload* reload_;
    int hook_ = -1;
    bool visible_ = false;
    engine::Weak<engine::Object> root_;  // the canvas
    engine::Weak<engine::Object> panelObject_;
    engine::Weak<engine::UiText> panelText_;
    engine::Weak<engine::UiText> messageText_;
    engine::Weak<engine::UiImage> messageBack_;
    std::array<Bar, kFrames> bars_;
    std::array<float, kFrames> frameMs_{};  // ring, newest at next_ - 1
    size_t next_ = 0;
    std::chrono::steady_clock::time_point last_;
    std::vector<Actor> actors_;
    bool actorsFound_ = false;  // since the objects were made
    std::string panel_;
};

}  // namespace vek::app

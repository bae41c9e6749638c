// Test support for the props: a world that records its event lines, and a figure (an animation
// player and an animator) with the states the props play.
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace vek::game::test {

struct PropWorld {
    PropWorld() {
        world.Events().AddListener([this](const std::string& line) { events.push_back(line); });
    }
    /// Lines containing `text`.
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& line : events) n += line.find(text) != std::string::npos;
        return n;
    }
    void Frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }

    /// Gives `object` an animator over clips of the given lengths: {state, clip length, looping};
    /// `transitions` as the controller authors them.
    engine::Animator& Animate(engine::Object& object, const std::vector<std::tuple<std::string, float, bool>>& states,
                              std::vector<engine::AnimatorTransitionDef> transitions = {}) {
        auto controller = std::make_shared<engine::AnimatorController>();
        auto& player = object.AddComponent<engine::AnimationPlayer>();
        for (const auto& [name, length, looping] : states) {
            engine::AnimationClip& clip = clips.emplace_back();
            clip.name = name;
            clip.length = length;
            clip.looping = looping;
            player.AddClip(clip);
            controller->states.push_back({name, {name, 0.0f, 1.0f, 0.0f}});
        }
        controller->transitions = std::move(transitions);
        auto& animator = object.AddComponent<engine::Animator>();
        animator.controller = engine::AssetRef<engine::AnimatorController>("test.yaml", controller);
        return animator;
    }

    std::deque<engine::AnimationClip> clips;  // outlive the world, as loaded content does
    std::vector<std::string> events;
    engine::World world;
};

}  // namespace vek::game::test

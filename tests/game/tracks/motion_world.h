// Test support: an actor "A" at the origin facing +z that plays the 2-second skill "Move", whose
// sequence the test fills with tracks of one clip each, and a target "T" (a plain object) it aims
// at; plus the player "P" with an input component (20 units behind, or the actor itself when the
// player character is the one that moves), a GameManager and a recording interface.
#pragma once

#include "game/actor/recording_interface.h"
#include "game/animation/actor_world.h"

#include "engine/bt/behavior_tree.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace vek::game::test {

class MotionWorld {
public:
    ActorWorld f;
    RecordingInterface& ui;
    GameManager& game;
    Actor p = f.AddActor("P", CharacterType::Play, true);
    Actor a;
    engine::Object& target = f.world.CreateObject("T");
    std::vector<std::string> events;  // `turn`, `teleport`, `hint` and `timescale` lines from '"ev"' on

    explicit MotionWorld(LevelState progress = LevelState::阶段2, bool playerMoves = false)
        : ui(AddRecordingInterface(f.world)),
          game(f.AddGameManager(progress)),
          a(playerMoves ? p : f.AddActor("A", CharacterType::Enemy)),
          move(f.AddSkill(a, "Move", 2.0f)) {
        a.sm->Target = &target;
        a.rigid->useGravity = false;
        p.rigid->useGravity = false;
        if (!playerMoves) p.object->GetTransform().SetPosition({0.0f, 0.0f, -20.0f});
        game.playerState = p.sm;
        // AISwitch needs a tree to act on.
        p.sm->behaviorTree = &p.object->AddComponent<engine::BehaviorTree>();
        if (!playerMoves) f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(p, "Idle", 1.0f, true);
        f.AddSkill(p, "DashLeft", 0.5f);
        f.AddSkill(p, "DashRight", 0.5f);
        f.world.Events().AddListener([this](const std::string& line) {
            for (const char* kind :
                 {"\"ev\":\"turn\"", "\"ev\":\"teleport\"", "\"ev\":\"hint\"", "\"ev\":\"timescale\""})
                if (line.find(kind) != std::string::npos) events.push_back(line.substr(line.find("\"ev\"")));
        });
    }

    engine::SequenceAsset& move;

    /// Adds a track of kind TrackT named `name` (bound to the player's object) holding one clip
    /// over [start, end); returns the clip's settings.
    template <typename TrackT, typename ClipT>
    ClipT& AddClip(const std::string& name, double start, double end, const std::string& binding = "") {
        auto track = std::make_unique<TrackT>();
        track->name = name;
        track->binding = binding;
        auto clip = std::make_unique<ClipT>();
        ClipT& settings = *clip;
        track->clips.push_back({start, end - start, "clip", std::move(clip)});
        move.tracks.push_back(std::move(track));
        return settings;
    }

    /// Places the target at `position` and faces the actor along `yaw` degrees.
    void Place(const engine::Vec3& position, float yaw = 0.0f) {
        target.GetTransform().SetPosition(position);
        a.object->GetTransform().SetForward(Direction(yaw));
    }
    void Begin() {
        f.Activate();
        f.Frames(1);
        a.am->Play("Move", false);
    }
    /// Steps frames until the sequence reaches `seconds`.
    void To(double seconds) {
        for (int i = 0; i < 600 && a.pd->GetTime() + 1e-9 < seconds; ++i) f.Frames(1);
    }
    float Yaw() const { return YawOf(a.object->GetTransform().Forward()); }

    static engine::Vec3 Direction(float yaw) {
        const float r = yaw * std::numbers::pi_v<float> / 180.0f;
        return {std::sin(r), 0.0f, std::cos(r)};
    }
    /// The number after `"key":` in an event line.
    static double Number(const std::string& line, const std::string& key) {
        return std::stod(line.substr(line.find("\"" + key + "\":") + key.size() + 3));
    }
    /// Yaw in degrees, -180..180, of a direction (0 along +z, 90 along +x).
    static float YawOf(const engine::Vec3& v) { return std::atan2(v.x, v.z) * 180.0f / std::numbers::pi_v<float>; }
};

}  // namespace vek::game::test

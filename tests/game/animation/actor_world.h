// Test support: a world with actors assembled as the game assembles them (record, animation
// manager, animation player, sequence player, rigid body, receiver, optional input), and skills
// built in code. The authored data lives beside the world and outlives it, as loaded content does.
#pragma once

#include "engine/anim/animation_player.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/flow/game_manager.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vek::game::test {

struct Actor {
    engine::Object* object = nullptr;
    StateManager* sm = nullptr;
    AnimationManager* am = nullptr;
    engine::AnimationPlayer* animancer = nullptr;
    engine::SequencePlayer* pd = nullptr;
    engine::Rigidbody* rigid = nullptr;
    InputManager* input = nullptr;

    engine::Vec3 Velocity() const { return rigid->Velocity(); }
};

class ActorWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // Declared before the world: the data outlives it.
    std::deque<engine::AnimationClip> clips;
    std::vector<std::shared_ptr<void>> data;
    engine::World world;
    std::vector<std::string> skillEvents;  // `skill` events from '"actor"' on

    ActorWorld() {
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"skill\"") != std::string::npos)
                skillEvents.push_back(line.substr(line.find("\"actor\"")));
        });
    }

    /// An actor whose object stays inactive (no hook has run) until Activate().
    Actor AddActor(const std::string& id, CharacterType type = CharacterType::Play, bool withInput = false) {
        Actor a;
        a.object = &world.CreateObject(id);
        a.object->SetActive(false);
        a.sm = &a.object->AddComponent<StateManager>();
        a.sm->ID = id;
        a.sm->Type = type;
        if (withInput) {
            a.input = &a.object->AddComponent<InputManager>();
            a.input->sm = a.sm;
            a.sm->input = a.input;
        }
        a.animancer = &a.object->AddComponent<engine::AnimationPlayer>();
        a.pd = &a.object->AddComponent<engine::SequencePlayer>();
        a.rigid = &a.object->AddComponent<engine::Rigidbody>();
        a.am = &a.object->AddComponent<AnimationManager>();
        a.am->sm = a.sm;
        a.am->pd = a.pd;
        a.am->_animancer = a.animancer;
        a.sm->am = a.am;
        a.sm->animancer = a.animancer;
        a.sm->rigid = a.rigid;
        actors_.push_back(a.object);
        return a;
    }

    /// Adds the skill `name` to the actor's MySkill: a clip of the same name, `length` seconds,
    /// played with no fade from its start; a sequence of `length` seconds; the root motion `mr`
    /// (none: no PosX). Returns the sequence, to which the test may add tracks before Activate().
    engine::SequenceAsset& AddSkill(const Actor& a, const std::string& name, float length, bool looping = false,
                                    ActorMR mr = {}) {
        if (!a.animancer->FindClip(name)) {
            engine::AnimationClip& clip = clips.emplace_back();
            clip.name = name;
            clip.length = length;
            clip.looping = looping;
            a.animancer->AddClip(clip);
        }
        auto sequence = Keep(std::make_shared<engine::SequenceAsset>());
        sequence->name = name;
        sequence->duration = length;
        auto record = Keep(std::make_shared<MyAnimation>());
        record->ID = name;
        record->transitionAsset = Transition(name);
        record->myTimeLine = engine::AssetRef<engine::SequenceAsset>("sequences/" + name + ".yaml", sequence);
        record->actorMR = engine::AssetRef<ActorMR>("skills/" + name + "_MR.yaml", Keep(std::make_shared<ActorMR>(mr)));
        a.am->MySkill[name] = engine::AssetRef<MyAnimation>("skills/" + name + ".yaml", record);
        return *sequence;
    }

    static engine::ClipTransition Transition(const std::string& clip) {
        return engine::ClipTransition{.clip = clip, .fadeDuration = 0.0f, .speed = 1.0f, .normalizedStartTime = 0.0f};
    }

    /// A GameManager in the scene holding the given progress. Disabled, so its start-up (which
    /// would choose a progress of its own) never runs; the service and the progress stay.
    GameManager& AddGameManager(LevelState progress) {
        GameManager& game = world.CreateObject("GameManager").AddComponent<GameManager>();
        game.SetEnabled(false);
        game.游戏进度 = progress;
        return game;
    }

    /// Activates every actor added so far (Awake, OnEnable; Start runs in the next frame).
    void Activate() {
        for (engine::Object* o : actors_) o->SetActive(true);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(kFrame);
    }

private:
    template <typename T>
    std::shared_ptr<T> Keep(std::shared_ptr<T> value) {
        data.push_back(value);
        return value;
    }
    std::vector<engine::Object*> actors_;
};

}  // namespace vek::game::test

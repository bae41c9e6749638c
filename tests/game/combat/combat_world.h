// Test support: fighters assembled as the game assembles them (the actor world's actor plus a
// weapon with one hit volume, a battle manager, a body trigger and a marker receiver), a
// GameManager, an interface that records its calls, and recorders of the `hit` and `timescale`
// events.
//
// Layout: fighters stand on the z axis facing +z. A fighter's hit volume ("Sword") is a trigger
// reaching 1.25 to 2.75 units in front of it, inactive until a window opens; its body trigger is a
// 1 x 2 x 1 box. So a fighter 2 units in front of another is in its reach, and bodies never touch.
#pragma once

#include "game/actor/recording_interface.h"
#include "game/animation/actor_world.h"

#include "engine/physics/collider.h"
#include "game/combat/attack_track.h"
#include "game/combat/battle_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/markers/reciver_example.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::game::test {

struct Fighter : Actor {
    WeaponManager* wm = nullptr;
    BattleManager* bm = nullptr;
    engine::Object* sword = nullptr;
    engine::BoxCollider* blade = nullptr;
    engine::BoxCollider* body = nullptr;
};

/// The states a hurt reaction may play, each a 0.5 s skill.
inline const char* const kHurtStates[] = {"Hurt_Back", "Hurt_Left", "Hurt_Right", "Hurt_Down",
                                          "Hurt_Fly",  "Hurt_Stun", "Hurt_Up"};

class CombatWorld {
public:
    ActorWorld f;
    RecordingInterface& ui;
    GameManager& game;
    std::vector<std::string> hits;  // `hit` events from '"attacker"' on
    std::vector<double> timescales;

    explicit CombatWorld(LevelState progress = LevelState::阶段3)
        : ui(test::AddRecordingInterface(f.world)), game(f.AddGameManager(progress)) {
        f.world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"hit\"") != std::string::npos)
                hits.push_back(line.substr(line.find("\"attacker\"")));
            constexpr std::string_view kScale = "\"ev\":\"timescale\",\"value\":";
            if (size_t at = line.find(kScale); at != std::string::npos)
                timescales.push_back(std::stod(line.substr(at + kScale.size())));
        });
    }

    /// A fighter at (0, 0, z) with a looping "Idle", the hurt states and "A_QTE"; inactive until
    /// Activate().
    Fighter AddFighter(const std::string& id, CharacterType type, CampType camp, float z, bool withInput = false) {
        Fighter a;
        static_cast<Actor&>(a) = f.AddActor(id, type, withInput);
        a.sm->Camp = camp;
        a.object->GetTransform().SetPosition({0.0f, 0.0f, z});
        a.rigid->useGravity = false;
        a.object->AddComponent<ReciverExample>();
        a.body = &a.object->AddComponent<engine::BoxCollider>();
        a.body->isTrigger = true;
        a.body->size = {1.0f, 2.0f, 1.0f};
        a.body->center = {0.0f, 1.0f, 0.0f};
        a.wm = &a.object->AddComponent<WeaponManager>();
        a.wm->sm = a.sm;
        a.sm->wm = a.wm;
        a.bm = &a.object->AddComponent<BattleManager>();
        a.bm->sm = a.sm;
        a.sm->bm = a.bm;
        a.sword = &f.world.CreateObject("Sword", &a.object->GetTransform());
        a.sword->GetTransform().SetLocalPosition({0.0f, 1.0f, 2.0f});
        a.blade = &a.sword->AddComponent<engine::BoxCollider>();
        a.blade->isTrigger = true;
        a.blade->size = {0.4f, 0.4f, 1.5f};
        a.wm->attackList.emplace_back(a.blade);
        a.sword->SetActive(false);
        f.AddSkill(a, "Idle", 1.0f, true);
        f.AddSkill(a, "A_QTE", 0.5f);
        for (const char* state : kHurtStates) f.AddSkill(a, state, 0.5f);
        return a;
    }

    /// Adds to `a` the skill `name` of `length` seconds whose track "AttackTrack" holds one attack
    /// clip per window [start, end).
    std::vector<AttackClip*> AddAttack(const Fighter& a, const std::string& name, float length,
                                       const std::vector<std::pair<double, double>>& windows) {
        auto track = std::make_unique<AttackTrack>();
        track->name = "AttackTrack";
        std::vector<AttackClip*> clips;
        for (auto [start, end] : windows) {
            auto clip = std::make_unique<AttackClip>();
            clips.push_back(clip.get());
            track->clips.push_back({start, end - start, "attack", std::move(clip)});
        }
        f.AddSkill(a, name, length).tracks.push_back(std::move(track));
        return clips;
    }

    void Activate() { f.Activate(); }
    void Frames(int count) { f.Frames(count); }
};

}  // namespace vek::game::test

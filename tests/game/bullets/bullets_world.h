// Test support: a combat world with an effect pool whose bullet templates come from a scratch
// content root, and a recorder of the `bullet` events.
//
// Templates: "Orb" (templates/bullets/Orb.yaml), a bullet actor (id "Orb") with a hit volume
// "Hit" (a 1 x 1 x 1 trigger, closed until an attack window opens it) and three skills: "Idle"
// (rest, looping), "Hover" (2 s, no motion) and "Fly" (1 s at 10 units per second along its
// heading, an attack window from 0 to 0.9 s that hurts with Hurt_Back, shakes the screen by
// (0, 0.2, 0) for 0.3 s and leaves a "Spark" on the actor hit, a DestoryMarker at 0.95 s,
// and a DestoryMarker on its "Hit Track", so a blow that lands retires it); it returns to its
// pool 5 s after its spawn at the latest. "Spark" (templates/effects/Spark.yaml), a pooled effect
// that is no actor.
#pragma once

#include "game/combat/combat_world.h"

#include "engine/content/content.h"
#include "engine/content/scene_builder.h"
#include "game/bullets/bullet_markers.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vek::game::test {

inline const engine::AssetPath kOrb("templates/bullets/Orb.yaml");
inline const engine::AssetPath kSparkEffect("templates/effects/Spark.yaml");

/// The scratch content root; declared before the world that reads it.
struct BulletContent {
    std::filesystem::path root;
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;

    BulletContent() {
        root = TestScratchDir("vek_bullets");
        std::filesystem::remove_all(root);
        Write("templates/bullets/Orb.yaml", R"(name: Orb
components:
  - {type: ResetEffectByTime, DestoryTime: 5}
  - {type: StateManager, ID: Orb, Type: Bullet, am: ., wm: ., rigid: ., animancer: .}
  - {type: AnimationPlayer, clips: [animations/Rest.yaml, animations/Hover.yaml, animations/Fly.yaml]}
  - type: SequencePlayer
  - {type: Rigidbody, useGravity: false}
  - type: ReciverExample
  - {type: WeaponManager, sm: ., attackList: [Hit]}
  - type: AnimationManager
    sm: .
    pd: .
    _animancer: .
    MySkill: {Idle: skills/Idle.yaml, Hover: skills/Hover.yaml, Fly: skills/Fly.yaml}
children:
  - name: Hit
    active: false
    components:
      - {type: BoxCollider, isTrigger: true, size: [1, 1, 1]}
)");
        Write("templates/effects/Spark.yaml", "name: Spark\ncomponents:\n  - {type: ResetEffectByTime}\n");
        Clip("Rest", 1, true);
        Clip("Hover", 2, false);
        Clip("Fly", 1, false);
        Skill("Idle", "Rest", "type: Timeline\nduration: 1\n", "type: ActorMR\n");
        Skill("Hover", "Hover", "type: Timeline\nduration: 2\n", "type: ActorMR\n");
        Skill("Fly", "Fly", R"(type: Timeline
duration: 1
tracks:
  - type: AttackTrack
    name: AttackTrack
    clips:
      - {start: 0, duration: 0.9, settings: {type: AttackClip, damageAnim: Hurt_Back, damageLevel: level_2,
         velocity: [0, 0.2, 0], ShakeTime: 0.3, VFX: templates/effects/Spark.yaml}}
  - type: MarkerTrack
    name: Markers
    markers: [{type: DestoryMarker, time: 0.95}]
  - type: MarkerTrack
    name: Hit Track
    muted: true
    markers: [{type: DestoryMarker, time: 0}]
)",
              "type: ActorMR\nPosX: [[0, 0]]\nPosY: [[0, 0]]\nPosZ: [[0, 0, 10, 10], [1, 10, 10, 10]]\n");
        RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(root, registry);
    }
    ~BulletContent() { std::filesystem::remove_all(root); }

    void Write(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    void Clip(const std::string& name, float length, bool looping) const {
        Write("animations/" + name + ".yaml", "type: AnimationClip\nname: " + name +
                                                  "\nlength: " + std::to_string(length) +
                                                  "\nlooping: " + (looping ? "true" : "false") + "\n");
    }
    void Skill(const std::string& name, const std::string& clip, const std::string& sequence,
               const std::string& motion) const {
        Write("sequences/" + name + ".yaml", sequence);
        Write("skills/" + name + "_MR.yaml", motion);
        Write("skills/" + name + ".yaml", "type: MyAnimation\nID: " + name + "\ntransitionAsset: {clip: " + clip +
                                              ", fadeDuration: 0}\nmyTimeLine: sequences/" + name +
                                              ".yaml\nactorMR: skills/" + name + "_MR.yaml\n");
    }
};

/// A bullet event as the log writes it from '"name"' on.
inline std::string BulletEvent(const std::string& name, int id, const char* action) {
    return "\"name\":\"" + name + "\",\"id\":" + std::to_string(id) + ",\"action\":\"" + action + "\"}";
}

/// The shooter "B" (an enemy at the origin facing +z) and its target "P" (the player character,
/// 6 units in front of it), with the pool running.
class BulletsWorld : public BulletContent {
public:
    CombatWorld w;
    engine::World& world = w.f.world;
    PoolManager& pools;
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, 0.0f);
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 6.0f);
    std::vector<std::string> bullets;  // `bullet` events from '"name"' on

    BulletsWorld() : pools(world.CreateObject("PoolManager").AddComponent<PoolManager>()) {
        world.System<engine::WorldAssets>().assets = assets.get();
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"bullet\"") != std::string::npos)
                bullets.push_back(line.substr(line.find("\"name\"")));
        });
        b.sm->Target = p.object;
        w.Activate();
        Frames(1);  // every Start has run
    }

    /// Fires a BulletMarker from B's receiver; the bullet, or nullptr.
    StateManager* Fire(const BulletMarker& marker) {
        const size_t before = b.sm->SonList.size();
        marker.Excute(b.object->GetTransform(), b.sm);
        return b.sm->SonList.size() > before ? b.sm->SonList.back().Get() : nullptr;
    }
    static BulletMarker Shot(const std::string& name, const std::string& skill, BulletType type = BulletType::Default,
                             engine::Vec3 offset = engine::Vec3(0.0f), engine::Vec3 rotation = engine::Vec3(0.0f)) {
        BulletMarker marker;
        marker.子弹预制体 = kOrb;
        marker.OtherName = name;
        marker.技能名称 = skill;
        marker.子弹类型 = type;
        marker.位置偏移 = offset;
        marker.旋转偏移 = rotation;
        return marker;
    }
    static int IdOf(const StateManager& bullet) { return bullet.GetObject().GetComponent<ResetEffectByTime>()->id; }
    void Frames(int count) { w.Frames(count); }
};

}  // namespace vek::game::test

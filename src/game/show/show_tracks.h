// The cut-scene tracks of the game flow's director: the answer wait ("ShowTrack"), the super-show
// track that spawns bullets ("Super Show Track") and the show-event track of numbered game-flow
// events.
//
// Contract of the super-show track (SuperShowBehaviour):
// - Sequence start, unless the shooter `sm` is known and alive: `pd` = the player; `sm` = the
//   StateManager on the object bound to the first track named "Super Show Track" (none: empty).
// - Clip start: one bullet by the shared spawn (bullets/bullet_spawn.h) with the clip's template,
//   skill, placement and offsets, anchored at the shooter, with the behaviour's `OtherName`
//   (empty: the clip has no such setting). No shooter or no pool service spawns nothing.
// - Clip stop (also a pause, and the stop reported when the sequence starts) and sequence stop:
//   the shooter's super armour drops to none.
#pragma once

#include "engine/core/handle.h"
#include "engine/sequencer/sequence.h"
#include "game/bullets/bullet_spawn.h"

#include <memory>
#include <string>

namespace vek::engine {
class SequencePlayer;
}

namespace vek::game {

class StateManager;

struct SuperShowTrack : engine::SequenceTrack {};

struct SuperShowClip : engine::ClipSettings {
    /// Notes for the author; not used.
    std::string 备注;
    float 时长 = 0.0f;
    engine::AssetPath 子弹预制体;
    std::string 技能名称;
    BulletType 子弹类型 = BulletType::Default;
    /// Units, in the frame of the placement parent.
    engine::Vec3 位置偏移{0.0f};
    /// Euler angles in degrees.
    engine::Vec3 旋转偏移{0.0f};
    /// The shot these settings describe, with no OtherName.
    BulletShot Shot() const;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class SuperShowBehaviour : public engine::ClipBehaviour {
public:
    explicit SuperShowBehaviour(const SuperShowClip& clip) : shot(clip.Shot()) {}
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    engine::Weak<StateManager> sm;
    engine::Weak<engine::SequencePlayer> pd;
    /// Settings of the shot; `OtherName` stays empty.
    BulletShot shot;

private:
    void DropSuperArmor();
};

}  // namespace vek::game

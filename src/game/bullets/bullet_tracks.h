// The bullet track ("BulletTrack") and the bullet switch track ("BulletSwitchTrack"): tracks
// without a binding whose clips shoot one bullet, or command the shooter's bullets of one name,
// when the play head enters them.
//
// Contract (both behaviours):
// - Sequence start: the shooter `sm` is the StateManager on the sequence player's object or its
//   nearest ancestor, found once per behaviour.
// - Clip start, only the first one of the behaviour (`m_JumpPlay`, so a pause and resume or a
//   jump back acts no more): BulletBehaviour spawns as SpawnBullet does with the shooter's own
//   transform as anchor; BulletSwitchBehaviour starts its skill on the shooter's bullets of that
//   name as CommandBullets does. Without a shooter nothing happens.
// - Nothing happens each frame, at a clip's stop or at the sequence's stop; bullets outlive the
//   clip and the skill.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"
#include "game/bullets/bullet_spawn.h"

#include <memory>
#include <string>

namespace vek::game {

struct BulletTrack : engine::SequenceTrack {};
struct BulletSwitchTrack : engine::SequenceTrack {};

struct BulletClip : engine::ClipSettings, BulletShot {
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class BulletBehaviour : public engine::ClipBehaviour {
public:
    explicit BulletBehaviour(const BulletShot& shot) : shot(shot) {}

    void OnSequenceStarted(const engine::ClipContext& context) override { actor.Find(context); }
    void OnClipStarted(const engine::ClipContext& context) override;

    /// The shooter (`sm`) and its sequence player (`pd`).
    ClipActor actor;
    BulletShot shot;
    bool m_JumpPlay = false;
};

struct BulletSwitchClip : engine::ClipSettings {
    std::string 子弹名称;  // bullet name
    std::string 技能名称;  // skill name
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class BulletSwitchBehaviour : public engine::ClipBehaviour {
public:
    explicit BulletSwitchBehaviour(const BulletSwitchClip& clip) : 子弹名称(clip.子弹名称), 技能名称(clip.技能名称) {}

    void OnSequenceStarted(const engine::ClipContext& context) override { actor.Find(context); }
    void OnClipStarted(const engine::ClipContext& context) override;

    ClipActor actor;
    std::string 子弹名称;
    std::string 技能名称;
    bool m_JumpPlay = false;
};

}  // namespace vek::game

// The attack track: each clip is an attack window of the actor's weapon.
//
// Contract:
// - Sequence start: while `wm` is empty, `wm` = the WeaponManager on the object bound to the
//   sequence's first track named exactly "AttackTrack".
// - Clip start, only the first one of this behaviour (`m_Play`): the clip's settings are copied
//   into `wm` (the lists replace the weapon's lists, in order), then `wm` forgets the actors it
//   hit and opens its hit volumes.
// - Clip stop, including the one every clip hears when its sequence starts: `wm` gets the reset
//   values (Heavily, none, 0 and 0 frames, no shake velocity, ShakeTime 0, no curve, no effect,
//   the bump shape, UnBindTime 100, no offset, empty lists) and closes its hit volumes. `damage`
//   and the actors hit keep their values.
// - Sequence stop: nothing.
#pragma once

#include "engine/camera/camera_impulse.h"
#include "engine/content/asset_ref.h"
#include "engine/core/handle.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/actor_enums.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::game {

class WeaponManager;

struct AttackTrack : engine::SequenceTrack {};

struct AttackClip : engine::ClipSettings {
    HurtAnim damageAnim = HurtAnim::Heavily;
    DamageLevel damageLevel = DamageLevel::none;
    int damage = 0;
    /// Hit-stop of the attacker, in rendered frames.
    int MyStopFrame = 0;
    /// Hit-stop of the actor hit, in rendered frames.
    int EnemyStopFrame = 0;
    engine::Vec3 velocity{0.0f};
    engine::ImpulseShape ShakeModel = engine::ImpulseShape::Bump;
    engine::Curve ShakeCurve;
    /// Seconds of game time.
    float ShakeTime = 0.2f;
    engine::AssetPath VFX;
    /// Seconds of game time.
    float UnBindTime = 100.0f;
    engine::Vec3 Offset{0.0f};
    std::vector<std::string> 白名单;  // white list
    std::vector<std::string> 黑名单;  // black list

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class AttackBehaviour : public engine::ClipBehaviour {
public:
    explicit AttackBehaviour(const AttackClip& clip);

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    HurtAnim damageFace;
    DamageLevel damageValue;
    int damage;
    int MyStopFrame;
    int EnemyStopFrame;
    engine::Vec3 velocity;
    engine::ImpulseShape ShakeModel;
    engine::Curve ShakeCurve;
    float ShakeTime;
    engine::AssetPath VFX;
    float UnBindTime;
    engine::Vec3 Offset;
    std::vector<std::string> 黑名单;
    std::vector<std::string> 白名单;

private:
    bool m_Play = false;
    engine::Weak<WeaponManager> wm;
};

}  // namespace vek::game

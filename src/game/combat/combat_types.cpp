/*
 * Tells the content registry which combat components and track kinds exist, under which names
 * their fields are known, and which values are rejected. Each registration ties a name to a member
 * pointer, and clips with hit-stop or effect settings also attach validators. The registered clips
 * are the settings from which the behaviours in the track files are built.
 */
#include "game/combat/combat_types.h"

#include "engine/content/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/sequencer/sequencer_types.h"
#include "game/actor/state_manager.h"
#include "game/combat/attack_track.h"
#include "game/combat/battle_manager.h"
#include "game/combat/hit_track.h"
#include "game/combat/mp_percentage_track.h"
#include "game/combat/qte_track.h"
#include "game/combat/super_armor_track.h"
#include "game/combat/weapon_manager.h"
#include "game/combat/weapon_track.h"
#include "game/effects/effects_types.h"

namespace vek::game {

namespace {

/// Hit-stop lengths are frame counts: none is 0, never below.
template <typename ClipT>
void ValidateStopFrames(const ClipT& clip, engine::ValidationContext& v) {
    // The two tests are independent, so a clip with both counts negative reports both errors. Zero
    // passes and means no hit-stop.
    if (clip.MyStopFrame < 0) v.Error("MyStopFrame", "a frame count must not be negative");
    if (clip.EnemyStopFrame < 0) v.Error("EnemyStopFrame", "a frame count must not be negative");
}

}  // namespace

// The quoted names are the link between content and members: renaming a member leaves content
// untouched, while changing a string changes the name the registry knows.
void RegisterCombatTypes(engine::TypeRegistry& registry) {
    registry.Component<WeaponManager>("WeaponManager")
        .Field("sm", &WeaponManager::sm)
        .Field("attackList", &WeaponManager::attackList);
    // Only the link to the actor is registered; EnemySM is filled in by contacts at run time.
    registry.Component<BattleManager>("BattleManager").Field("sm", &BattleManager::sm);

    // This clip has two validators: the shared one for frame counts and its own for the shake time
    // and the effect template.
    engine::RegisterTrackKind<AttackTrack, AttackClip>(registry, "AttackTrack", "AttackClip")
        .Field("damageAnim", &AttackClip::damageAnim)
        .Field("damageLevel", &AttackClip::damageLevel)
        .Field("damage", &AttackClip::damage)
        .Field("MyStopFrame", &AttackClip::MyStopFrame)
        .Field("EnemyStopFrame", &AttackClip::EnemyStopFrame)
        .Field("velocity", &AttackClip::velocity)
        .Field("ShakeModel", &AttackClip::ShakeModel)
        .Field("ShakeCurve", &AttackClip::ShakeCurve)
        .Field("ShakeTime", &AttackClip::ShakeTime)
        .Field("VFX", &AttackClip::VFX)
        .Field("UnBindTime", &AttackClip::UnBindTime)
        .Field("Offset", &AttackClip::Offset)
        .Field("白名单", &AttackClip::白名单)
        .Field("黑名单", &AttackClip::黑名单)
        .Validate(ValidateStopFrames<AttackClip>)
        .Validate([](const AttackClip& clip, engine::ValidationContext& v) {
            // Zero is accepted; only a value below it is an error.
            if (clip.ShakeTime < 0.0f) v.Error("ShakeTime", "a duration must not be negative");
            CheckEffectTemplate(clip.VFX, "VFX", v);
        });

    engine::RegisterTrackKind<WeaponTrack, WeaponClip>(registry, "WeaponTrack", "WeaponClip")
        .Field("m_WeaponList", &WeaponClip::m_WeaponList)
        .Field("Save", &WeaponClip::Save);

    // "SuperArmorTrack" names the kind of track. The behaviour finds its actor by the name of the
    // single track, "SupperTrack", which is a separate string.
    engine::RegisterTrackKind<SuperArmorTrack, SuperArmorClip>(registry, "SuperArmorTrack", "SuperArmorClip")
        .Field("superArmorValue", &SuperArmorClip::superArmorValue)
        .Field("Mutual", &SuperArmorClip::Mutual);

    // The shared validator fits this clip too because it has int members with the same two names
    // as AttackClip.
    engine::RegisterTrackKind<HitTrack, HitClip>(registry, "HitTrack", "HitClip")
        .Field("MyStopFrame", &HitClip::MyStopFrame)
        .Field("EnemyStopFrame", &HitClip::EnemyStopFrame)
        .Validate(ValidateStopFrames<HitClip>);

    // scale and 锁玩家行为树 are registered as clip data, but QTEBehaviour does not copy them.
    engine::RegisterTrackKind<QTETrack, QTEClip>(registry, "QTETrack", "QTEClip")
        .Field("判断技能", &QTEClip::判断技能)
        .Field("Target技能", &QTEClip::Target技能)
        .Field("Skill", &QTEClip::Skill)
        .Field("锁玩家行为树", &QTEClip::锁玩家行为树)
        .Field("阶段", &QTEClip::阶段)
        .Field("取消按键", &QTEClip::取消按键)
        .Field("scale", &QTEClip::scale);

    engine::RegisterTrackKind<MPPercentageTrack, MPPercentageClip>(registry, "MPPercentageTrack", "MPPercentageClip")
        .Field("p", &MPPercentageClip::p);
}

}  // namespace vek::game

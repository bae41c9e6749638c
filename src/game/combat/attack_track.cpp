/*
 * Opens the bound weapon's hit volumes for the length of a clip. The start copies the clip's
 * settings onto the WeaponManager, and the stop writes fixed reset values and closes the volumes.
 * The weapon is found at sequence start and held weakly, so both hooks leave early when there is
 * none.
 */
#include "game/combat/attack_track.h"

#include "game/actor/clip_actor.h"
#include "game/combat/weapon_manager.h"

namespace vek::game {

namespace {

constexpr std::string_view kAttackTrack = "AttackTrack";

}  // namespace

std::unique_ptr<engine::ClipBehaviour> AttackClip::CreateBehaviour() const {
    return std::make_unique<AttackBehaviour>(*this);
}

AttackBehaviour::AttackBehaviour(const AttackClip& clip)
    : damageFace(clip.damageAnim),
      damageValue(clip.damageLevel),
      damage(clip.damage),
      MyStopFrame(clip.MyStopFrame),
      EnemyStopFrame(clip.EnemyStopFrame),
      velocity(clip.velocity),
      ShakeModel(clip.ShakeModel),
      ShakeCurve(clip.ShakeCurve),
      ShakeTime(clip.ShakeTime),
      VFX(clip.VFX),
      UnBindTime(clip.UnBindTime),
      Offset(clip.Offset),
      黑名单(clip.黑名单),
      白名单(clip.白名单) {}

void AttackBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (wm) return;
    wm = BoundComponent<WeaponManager>(context, kAttackTrack);
}

void AttackBehaviour::OnClipStarted(const engine::ClipContext&) {
    if (m_Play) return;
    // Set before the weapon is tested, so a start that finds no weapon also uses up the
    // behaviour's single window.
    m_Play = true;
    WeaponManager* w = wm.Get();
    if (!w) return;
    w->hurtAnim = damageFace;
    w->damageValue = damageValue;
    w->damage = damage;
    w->AttackerStopFrame = MyStopFrame;
    w->HurterStopFrame = EnemyStopFrame;
    w->velocity = velocity;
    w->ShakeTime = ShakeTime;
    w->ShakeCurve = ShakeCurve;
    w->ShakeModel = ShakeModel;
    w->UnBindTime = UnBindTime;
    w->VFX = VFX;
    w->Offset = Offset;
    w->WhiteList.assign(白名单.begin(), 白名单.end());
    w->BlackList.assign(黑名单.begin(), 黑名单.end());
    // Forgetting earlier hits lets this window strike the same actors again. It comes before open,
    // as do the settings, so the volumes never open with the previous clip's values.
    w->ClearAttackTarget();
    w->open();
}

void AttackBehaviour::OnClipStopped(const engine::ClipContext&) {
    WeaponManager* w = wm.Get();
    if (!w) return;
    // These are constants, not the values the weapon had before the clip. They also differ from
    // the clip's defaults in places: ShakeTime goes to 0, while a clip starts from 0.2.
    w->hurtAnim = HurtAnim::Heavily;
    w->damageValue = DamageLevel::none;
    w->AttackerStopFrame = 0;
    w->HurterStopFrame = 0;
    w->velocity = engine::Vec3(0.0f);
    w->ShakeTime = 0.0f;
    w->ShakeCurve = engine::Curve();
    w->VFX = engine::AssetPath();
    w->ShakeModel = engine::ImpulseShape::Bump;
    w->UnBindTime = 100.0f;
    w->Offset = engine::Vec3(0.0f);
    w->WhiteList.clear();
    w->BlackList.clear();
    w->close();
}

}  // namespace vek::game

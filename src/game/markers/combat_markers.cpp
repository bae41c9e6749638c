/*
 * Carries out the combat effects of sequence markers: AI, tags and phases, HP and MP, slow motion,
 * the death screen and visual effects. An Excute gets the transform it plays under and the actor's
 * StateManager, which may be null. From these it reaches the world, the GameManager, the player or
 * the actor's Target, and it stops at the first one missing. Markers are const and hold authored
 * values; what they change lives in the actors and services. RegisterCombatMarkers ties the kinds
 * and their fields to the names content uses.
 */
#include "game/markers/combat_markers.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/world.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_scene.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_animator.h"
#include "game/actor/state_manager.h"
#include "game/actor/tool_class.h"
#include "game/animation/animation_manager.h"
#include "game/effects/effects_types.h"
#include "game/effects/pool_manager.h"
#include "game/flow/game_manager.h"
#include "game/markers/progress_gate.h"
#include "game/ui/ui_manager.h"

#include <cmath>
#include <string_view>

namespace vek::game {
namespace {

engine::World& WorldOf(const engine::Transform& parent) { return parent.GetObject().GetWorld(); }

/// The StateManager on the actor's Target object, or nullptr.
StateManager* TargetOf(const StateManager* sm) {
    engine::Object* target = sm ? sm->Target.Get() : nullptr;
    return target ? target->GetComponent<StateManager>() : nullptr;
}

// Asks the GameManager and not the marker's actor, so MP and the phase-5 hit go to the player even
// when the boss's sequence fires them.
StateManager* PlayerOf(engine::World& world) {
    GameManager* game = GameManager::Instance(world);
    return game ? game->playerState.Get() : nullptr;
}

/// The star state and the border animation of the scripted phase-5 hit, by the HP before it.
struct Level5HurtDisplay {
    // State for the star display, `星星血量`.
    const char* stars;
    // State for the interface's "边框" animation.
    const char* border;
};
// The bands follow the 50-point hit: 120 HP leaves 70 and shows "血量剩2", 100 leaves 50 and shows
// "血量剩1", 50 leaves nothing and shows "血量剩0".
Level5HurtDisplay Level5HurtFor(int hpBefore) {
    if (hpBefore >= 101) return {"血量剩2", "Level5Hurt1"};
    if (hpBefore >= 51) return {"血量剩1", "Level5Hurt2"};
    return {"血量剩0", "Level5Hurt3"};
}

constexpr int kLevel5HurtDamage = 50;
// Compared with the HP after the hit: at 20 the player stands, at 19 "Death" plays.
constexpr int kLevel5DeathBelow = 20;
constexpr float kQteMoveDistance = 11.0f;

// The wait counts scaled time: 0.5 s at scale 0.2 lasts 0.5 / 0.2 = 2.5 s on the clock, and at
// scale 0 it would never end, which is why registration demands a scale above 0. The test at the
// end leaves a scale of 0.1 or less alone, so time that something else has stopped is not
// restarted.
engine::Routine CountDown(engine::Time& time, float scale, float seconds) {
    time.SetTimeScale(scale);
    co_await engine::WaitSeconds{seconds};
    if (time.TimeScale() > 0.1f) time.SetTimeScale(1.0f);
}

bool FiniteSeconds(float value) { return std::isfinite(value) && value >= 0.0f; }

}  // namespace

void AISwitchMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (!sm) return;
    if (engine::BehaviorTree* tree = sm->behaviorTree.Get()) tree->SetEnabled(Switch);
}

void ChangePhaseMarker::Excute(engine::Transform&, StateManager* sm) const {
    if (sm) sm->ChangePhase(phase);
}

void ChangeTagMarker::Excute(engine::Transform&, StateManager* sm) const {
    // `目标` moves the change from the actor to its Target; when that is missing, no tag changes.
    StateManager* subject = 目标 ? TargetOf(sm) : sm;
    if (!subject) return;
    if (添加)
        subject->AddTag(tag);
    else
        subject->RemoveTag(tag);
}

void ModelSwitchMarker::Excute(engine::Transform&, StateManager* sm) const {
    AnimationManager* am = sm ? sm->am.Get() : nullptr;
    if (!am) return;
    const engine::Transform& holder = am->GetTransform();
    if (holder.ChildCount() == 0) return;
    // The first child is taken as the model. Switching it and not the holder keeps the
    // AnimationManager's own object active.
    holder.GetChild(0)->GetObject().SetActive(Switch);
}

void MPMarker::Excute(engine::Transform& parent, StateManager*) const {
    if (StateManager* player = PlayerOf(WorldOf(parent))) player->AddMP(MP);
}

void SkillChangeMarker::Excute(engine::Transform& parent, StateManager* sm) const {
    RunSkillChange(WorldOf(parent), *this, sm);
}

void TryCounterAttack::Excute(engine::Transform&, StateManager* sm) const {
    StateManager* victim = TargetOf(sm);
    if (!victim) return;
    const std::string& state = victim->currentState;
    // The search matches part of the name, so states that add something before or after these
    // words count as well.
    if (state.find("Hurt_Left") == std::string::npos && state.find("Hurt_Right") == std::string::npos) return;
    AnimationManager* am = victim->am.Get();
    if (!am) return;
    // The callback can run later, when the victim may be gone, so it holds a weak handle and looks
    // the actor up again before turning its AI on.
    am->Play("CounterAttack", false, [victim = engine::Weak<StateManager>(victim)] {
        StateManager* actor = victim.Get();
        engine::BehaviorTree* tree = actor ? actor->behaviorTree.Get() : nullptr;
        if (tree) tree->SetEnabled(true);
    });
}

void Level5HurtMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    if (!PassesProgress(world, 阶段)) return;
    StateManager* player = PlayerOf(world);
    if (!player) return;
    // Taken before AddHP, because the display is chosen by the HP before the hit.
    const Level5HurtDisplay display = Level5HurtFor(player->NowHP);
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return;
    engine::UiAnimator* stars = ui->星星血量.Get();
    if (!stars) return;
    stars->PlayFromStart(display.stars);
    ui->动画Play("边框", display.border);
    player->AddHP(-kLevel5HurtDamage);
    if (player->NowHP >= kLevel5DeathBelow) return;
    if (AnimationManager* am = player->am.Get()) am->Play("Death", false);
}

void QTEMoveMarker::Excute(engine::Transform&, StateManager* sm) const {
    engine::Object* target = sm ? sm->Target.Get() : nullptr;
    if (!target) return;
    const engine::Transform& t = target->GetTransform();
    // Places the actor 11 units in front of the target: one at the origin facing +z gives (0, 0,
    // 11). The actor's rotation stays as it is.
    sm->GetTransform().SetPosition(t.Position() + kQteMoveDistance * t.Forward());
}

void TimeScaleMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    // The routine runs on the GameManager, so the scale is restored even if the actor that fired
    // the marker is gone. Without a GameManager the scale is never touched.
    if (GameManager* game = GameManager::Instance(world))
        game->MyTimeScale(CountDown(world.GetTime(), 缩放倍率, 暂停时间));
}

void InitDissolve::Excute(engine::Transform& parent, StateManager*) const {
    if (GameManager* game = GameManager::Instance(WorldOf(parent))) game->InitDossolve();
}

void Death2Marker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    world.GetLog().Info("角色死亡");
    if (GameManager* game = GameManager::Instance(world)) game->角色死亡暂停();
}

// Takes an effect from the pool and places it by `BindType`. Cases that return leave it attached,
// so it follows its parent; those that break go on to the last line, which puts it back under the
// pool. The anchor is the object at `BindPath` below `parent`, or `parent` itself when the path is
// empty.
void VFXMarker::Excute(engine::Transform& parent, StateManager* sm) const {
    engine::World& world = WorldOf(parent);
    engine::Object* effect = PoolManager::Spawn(world, VFX, UnBindTime, sm);
    if (!effect) return;
    engine::Transform& place = effect->GetTransform();
    engine::Transform& pool = PoolManager::Instance(world)->GetTransform();
    engine::Transform* anchor = BindPath.empty() ? &parent : ToolClass::DeepFind(parent, BindPath);
    if (!anchor) return;

    auto attach = [&](engine::Transform& to) {
        // The parent is set first because `Offset` is measured in its space.
        place.SetParent(&to, true);
        place.SetLocalPosition(Offset);
    };
    switch (BindType) {
        case VFXBindType::bind:
            attach(*anchor);
            place.SetForward(anchor->Forward());
            return;
        case VFXBindType::unbind:
            attach(*anchor);
            // Unlike `bind`, the facing comes from `parent` even when `BindPath` names another
            // anchor.
            place.SetForward(parent.Forward());
            break;
        // `Offset` counts from the pool's transform, so it equals a world position only while the
        // pool sits unturned and unscaled at the origin.
        case VFXBindType::WorldPos: attach(pool); return;
        case VFXBindType::Camera: {
            engine::RenderCamera* camera = world.System<engine::RenderScene>().Camera();
            if (!camera) return;
            attach(camera->GetTransform());
            place.SetLocalEulerAngles(engine::Vec3(0.0f));
            return;
        }
        case VFXBindType::AttactTaget: {
            engine::Object* target = sm ? sm->Target.Get() : nullptr;
            if (!target) return;
            attach(target->GetTransform());
            place.SetLocalEulerAngles(engine::Vec3(0.0f));
            break;
        }
        default: return;
    }
    // Reached by `unbind` and `AttactTaget`: the anchor or target served to place the effect,
    // which from here on no longer follows it.
    place.SetParent(&pool, true);
}

void ClearVFXMarker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    // The clean-up takes in the whole pool, not just this actor's effects, so the progress gate
    // comes first.
    if (!PassesProgress(world, 阶段)) return;
    if (PoolManager* pool = PoolManager::Instance(world)) pool->清理全部();
}

// The quoted names are what content writes, so changing one breaks the content that uses it. A
// Validate step reports values that Excute does not test for itself.
void RegisterCombatMarkers(engine::TypeRegistry& registry) {
    using engine::RegisterMarkerKind;
    RegisterMarkerKind<AISwitchMarker>(registry, "AISwitchMarker").Field("Switch", &AISwitchMarker::Switch);
    RegisterMarkerKind<ChangePhaseMarker>(registry, "ChangePhaseMarker").Field("phase", &ChangePhaseMarker::phase);
    RegisterMarkerKind<ChangeTagMarker>(registry, "ChangeTagMarker")
        .Field("目标", &ChangeTagMarker::目标)
        .Field("添加", &ChangeTagMarker::添加)
        .Field("tag", &ChangeTagMarker::tag)
        .Validate([](const ChangeTagMarker& m, engine::ValidationContext& v) {
            if (m.tag.empty()) v.Error("tag", "is required");
        });
    RegisterMarkerKind<CheckMpMarker>(registry, "CheckMpMarker").Field("Switch", &CheckMpMarker::Switch);
    RegisterMarkerKind<HideMarker>(registry, "HideMarker").Field("Switch", &HideMarker::Switch);
    RegisterMarkerKind<MPMarker>(registry, "MPMarker")
        .Field("MP", &MPMarker::MP)
        .Validate([](const MPMarker& m, engine::ValidationContext& v) {
            if (!std::isfinite(m.MP)) v.Error("MP", "must be a finite number");
        });
    RegisterSkillChangeFields(RegisterMarkerKind<SkillChangeMarker>(registry, "SkillChangeMarker"));
    RegisterMarkerKind<TryCounterAttack>(registry, "TryCounterAttack");
    RegisterMarkerKind<Level5HurtMarker>(registry, "Level5HurtMarker").Field("阶段", &Level5HurtMarker::阶段);
    RegisterMarkerKind<QTEMoveMarker>(registry, "QTEMoveMarker");
    RegisterMarkerKind<TimeScaleMarker>(registry, "TimeScaleMarker")
        .Field("缩放倍率", &TimeScaleMarker::缩放倍率)
        .Field("暂停时间", &TimeScaleMarker::暂停时间)
        .Validate([](const TimeScaleMarker& m, engine::ValidationContext& v) {
            // Written as a negated "finite and above 0", so NaN and infinity are refused together
            // with 0 and negatives.
            if (!(std::isfinite(m.缩放倍率) && m.缩放倍率 > 0.0f)) v.Error("缩放倍率", "must be greater than 0");
            if (!FiniteSeconds(m.暂停时间)) v.Error("暂停时间", "must be seconds, at least 0");
        });
    RegisterMarkerKind<InitDissolve>(registry, "InitDissolve");
    RegisterMarkerKind<Death2Marker>(registry, "Death2Marker");
    RegisterMarkerKind<VFXMarker>(registry, "VFXMarker")
        .Field("VFX", &VFXMarker::VFX)
        .Field("BindType", &VFXMarker::BindType)
        .Field("UnBindTime", &VFXMarker::UnBindTime)
        .Field("BindPath", &VFXMarker::BindPath)
        .Field("Offset", &VFXMarker::Offset)
        .Validate([](const VFXMarker& m, engine::ValidationContext& v) {
            if (!m.VFX) v.Error("VFX", "an effect marker needs its effect template");
            CheckEffectTemplate(m.VFX, "VFX", v);
            // A negative time passes here, unlike `暂停时间` above, which must be at least 0.
            if (!std::isfinite(m.UnBindTime)) v.Error("UnBindTime", "must be a finite number of seconds");
        });
    RegisterMarkerKind<ClearVFXMarker>(registry, "ClearVFXMarker").Field("阶段", &ClearVFXMarker::阶段);
}

}  // namespace vek::game

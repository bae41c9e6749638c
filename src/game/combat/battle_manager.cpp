/*
 * Decides what a contact with another actor's hit volume does to this actor and carries the result
 * out. Contact finds the attacker, compares armour with damage level and picks an outcome; a dodge
 * pays MP, a hurt goes through ChangeHurt, and an outcome other than ignore ends in CommonTail.
 * ChangeHurt starts the reaction animation and then hit-stop on both sides, each through its own
 * BattleManager. Hit-stop and slow motion are routines that go on over later frames, so they look
 * their actor up again or touch only the clock. The attacker's WeaponManager is the shared state:
 * it holds the settings of the blow and the targets already struck.
 */
#include "game/combat/battle_manager.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/const_pool.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/camera/camera_manager.h"
#include "game/combat/weapon_manager.h"
#include "game/effects/pool_manager.h"
#include "game/effects/reset_effect_by_time.h"
#include "game/flow/game_manager.h"
#include "game/settings/player_settings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vek::game {

namespace {

// These strings live as long as the program, which lets ReactionState hand out pointers to them
// and ChangeHurt return a view of them. A local string in their place would leave both dangling.
const std::string kHurtBack(ConstPool::Hurt_Back);
const std::string kHurtLeft(ConstPool::Hurt_Left);
const std::string kHurtRight(ConstPool::Hurt_Right);
const std::string kHurtDown(ConstPool::Hurt_Down);
const std::string kHurtFly(ConstPool::Hurt_Fly);
const std::string kHurtStun(ConstPool::Hurt_Stun);
const std::string kHurtUp(ConstPool::Hurt_Up);
constexpr std::string_view kHurt = ConstPool::Hurt;
constexpr float kSameSpot = 1e-5f;  // units: closer than this, the target keeps its facing

bool Lists(const std::vector<std::string>& list, const std::string& state) {
    return std::find(list.begin(), list.end(), state) != list.end();
}

/// Plays or pauses the particle systems of every effect bound to the actor.
void SetBoundParticles(StateManager& actor, bool play) {
    for (const engine::Weak<engine::Object>& effect : actor.VFXList)
        if (engine::Object* object = effect.Get())
            play ? engine::PlayParticles(*object) : engine::PauseParticles(*object);
}

/// Returns the actor's bound effects to their pools, the latest first.
void ReturnBoundEffects(StateManager& actor) {
    std::vector<engine::Weak<engine::Object>>& list = actor.VFXList;
    // 销毁 may shorten the list during the walk, so the index is tested against the current size on
    // each pass. With three entries, if the call for index 2 leaves only one, index 1 is skipped
    // and index 0 is still handled. Testing before the decrement also ends the loop at 0 without
    // wrapping the unsigned index.
    for (size_t i = list.size(); i-- > 0;) {
        if (i >= list.size()) continue;
        engine::Object* object = list[i].Get();
        if (ResetEffectByTime* effect = object ? object->GetComponent<ResetEffectByTime>() : nullptr) effect->销毁();
    }
}

/// Switches the actor's behaviour tree alone; AIOFF is left to the hit-stop.
void SetTreeEnabled(StateManager& actor, bool enabled) {
    if (engine::BehaviorTree* tree = actor.behaviorTree.Get()) tree->SetEnabled(enabled);
}

/// The reaction state for `reaction`, or nullptr for none (Heavily and unknown values).
const std::string* ReactionState(HurtAnim reaction, engine::Random& random) {
    switch (reaction) {
        case HurtAnim::Hurt_Back: return &kHurtBack;
        case HurtAnim::Hurt_Left: return &kHurtLeft;
        case HurtAnim::Hurt_Right: return &kHurtRight;
        case HurtAnim::Hurt_Down: return &kHurtDown;
        case HurtAnim::Hurt_Fly: return &kHurtFly;
        // Only this case draws a random number; the other reactions leave the generator alone.
        case HurtAnim::Hurt_LOrR: return random.Value() > 0.5f ? &kHurtLeft : &kHurtRight;
        case HurtAnim::Hurt_Stun: return &kHurtStun;
        case HurtAnim::Hurt_Up: return &kHurtUp;
        case HurtAnim::Heavily: break;
    }
    // Reached by Heavily through its break and by a number outside the enum, since the switch has
    // no default.
    return nullptr;
}

const char* OutcomeName(int outcome) {
    static const char* const kNames[] = {"ignore", "absorb", "dodge", "hurt"};
    // The index is the number of the Outcome enumerator, so the names must keep the order Ignore,
    // Absorb, Dodge, Hurt: 2 gives "dodge".
    return kNames[outcome];
}

}  // namespace

void BattleManager::OnTriggerEnter(engine::Collider& other) { Contact(other.GetObject()); }

void BattleManager::Contact(engine::Object& volume) {
    StateManager* attacker = volume.GetComponentInParent<StateManager>(true);
    // Stored before the checks below, so a contact that they reject still replaces the previous
    // attacker, and a volume without an actor clears it.
    EnemySM = attacker;
    WeaponManager* W = attacker ? attacker->wm.Get() : nullptr;
    StateManager* target = sm.Get();
    if (!W || !target) return;
    if (attacker->Camp == target->Camp) return;
    // CommonTail makes this record, so a second collider of the same swing stops here once the
    // first has counted.
    if (W->HasAttackTarget(*target)) return;

    const int A = static_cast<int>(target->superArmorValue);
    const int D = static_cast<int>(W->damageValue);
    Outcome outcome = Outcome::Hurt;
    // The lists matter only when armour is strictly higher. With A = 2 and D = 2 the hit hurts
    // whatever the state; with A = 3 and D = 2 the lists are consulted, the white list first, so a
    // state on both lists is ignored.
    if (A > D) {
        if (Lists(W->WhiteList, target->currentState)) {
            outcome = Outcome::Ignore;
        } else if (Lists(W->BlackList, target->currentState)) {
            // Listed states are hurt even through Invincible armour, because this test comes
            // before the dodge test.
            outcome = Outcome::Hurt;
        } else if (target->superArmorValue == SuperArmorValue::Invincible && target->Type == CharacterType::Play) {
            const GameManager* game = GameManager::Instance(GetWorld());
            const StateManager* player = game ? game->playerState.Get() : nullptr;
            // Leaves without an event, a rumble or a record in W, so W can meet this target again.
            if (!player) return;
            const bool dodges =
                game->游戏进度 != LevelState::阶段1 && player->currentState.find(kHurt) == std::string::npos;
            outcome = dodges ? Outcome::Dodge : Outcome::Absorb;
        } else {
            outcome = Outcome::Absorb;
        }
    }

    std::string_view reaction;
    if (outcome == Outcome::Dodge) {
        // Dodge is chosen only after the same lookup gave a GameManager above, hence no null test
        // here.
        GameManager& game = *GameManager::Instance(GetWorld());
        const bool phase2or5 = game.游戏进度 == LevelState::阶段2 || game.游戏进度 == LevelState::阶段5;
        if (!phase2or5) game.MyTimeScale(countDown(GetWorld().GetTime()));
        target->AddMP(game.游戏进度 == LevelState::阶段5 ? 3.0f : 2.0f);
    } else if (outcome == Outcome::Hurt) {
        // The player character's tree keeps running; the effects of its interrupted skill vanish.
        if (target->Type != CharacterType::Play)
            SetTreeEnabled(*target, false);
        else
            ReturnBoundEffects(*target);
        // Runs before the event is emitted, because the event carries the name of the reaction
        // that was played.
        reaction = ChangeHurt(*attacker);
    }

    engine::EventLog& events = GetWorld().Events();
    const char* name = OutcomeName(static_cast<int>(outcome));
    if (reaction.empty())
        events.Emit("hit", {{"attacker", attacker->ID}, {"target", target->ID}, {"outcome", name}});
    else
        events.Emit("hit",
                    {{"attacker", attacker->ID}, {"target", target->ID}, {"outcome", name}, {"reaction", reaction}});
    if (outcome != Outcome::Ignore) Rumble(*attacker, *target, outcome == Outcome::Dodge);

    if (outcome != Outcome::Ignore) CommonTail(*target, *W);
}

void BattleManager::Rumble(const StateManager& attacker, const StateManager& target, bool perfectDodge) {
    PlayerSettings& settings = GetWorld().System<PlayerSettings>();
    // The order of the tests decides: a dodge wins over everything, then the player as target,
    // then the player as attacker. A blow absorbed by the player's armour therefore still counts
    // as HitTaken, and a hit between two other actors gives no rumble.
    if (perfectDodge)
        settings.Rumble(RumbleKind::PerfectDodge);
    else if (target.Type == CharacterType::Play)
        settings.Rumble(RumbleKind::HitTaken);
    else if (attacker.Type == CharacterType::Play)
        settings.Rumble(RumbleKind::HitLanded);
}

void BattleManager::CommonTail(StateManager& target, WeaponManager& W) {
    // Recorded first, while W still belongs to the window that struck; SendHitMessage below can
    // reset it.
    W.AddAttackTarget(target);
    // The blow's shake and effect are the window's, also when an on-hit marker ends the
    // attacker's skill (a bullet that bursts on the blow), which resets the weapon at once.
    const struct {
        // The initialiser fills the members by position, so both lists must keep the same order.
        // velocity and offset have the same type, and swapping them would still compile.
        engine::Vec3 velocity, offset;
        float shakeTime, unbindTime;
        engine::Curve shakeCurve;
        engine::ImpulseShape shakeModel;
        engine::AssetPath vfx;
    } blow{W.velocity, W.Offset, W.ShakeTime, W.UnBindTime, W.ShakeCurve, W.ShakeModel, W.VFX};
    W.SendHitMessage();
    CameraManager* camera = CameraManager::Instance(GetWorld());
    if (!camera) return;
    camera->ShakeScreen(blow.velocity, blow.shakeTime, blow.shakeCurve, blow.shakeModel);
    if (!blow.vfx) return;
    engine::Object* effect = PoolManager::Spawn(GetWorld(), blow.vfx, blow.unbindTime, nullptr);
    if (!effect) return;
    engine::Transform& place = effect->GetTransform();
    // Parenting comes before the placement because the local position is measured from the parent.
    place.SetParent(&target.GetTransform(), true);
    place.SetLocalPosition(blow.offset);
    place.SetForward(target.GetTransform().Forward());
}

std::string_view BattleManager::ChangeHurt(StateManager& esm) {
    StateManager* target = sm.Get();
    WeaponManager* W = esm.wm.Get();
    if (!target || !W) return {};

    engine::Transform& self = target->GetTransform();
    const engine::Vec3 toAttacker = esm.GetTransform().Position() - self.Position();
    // Normalising a vector of almost no length would divide by nearly zero and give a meaningless
    // direction.
    if (glm::length(toAttacker) >= kSameSpot) self.SetForward(glm::normalize(toAttacker));

    // A bullet skips ReactionState altogether, so it ignores hurtAnim and draws no random number.
    const std::string* state =
        target->Type == CharacterType::Bullet ? &kHurtLeft : ReactionState(W->hurtAnim, GetWorld().GetRandom());
    if (state) {
        AnimationManager* am = target->am.Get();
        if (!am) return {};
        // The callback holds a weak handle because the target may be gone by the time the
        // animation ends; it then does nothing.
        am->Play(*state, false, [actor = engine::Weak<StateManager>(target)] {
            if (StateManager* a = actor.Get()) SetTreeEnabled(*a, true);
        });
    }
    // Hit-stop follows Play, so the animation speeds are set to 0 after the reaction has been
    // requested. It also applies when the reaction is none, as with Heavily.
    StopFrame(W->HurterStopFrame);
    if (BattleManager* attacker = esm.bm.Get()) attacker->StopFrame(W->AttackerStopFrame);
    return state ? std::string_view(*state) : std::string_view();
}

void BattleManager::StopFrame(int Frame) { StartRoutine(StopFrame_IE(Frame)); }

engine::Routine BattleManager::StopFrame_IE(int Frame) {
    if (StateManager* s = sm.Get()) {
        AnimationManager* am = s->am.Get();
        if (engine::SequencePlayer* pd = am ? am->pd.Get() : nullptr) pd->Freeze();
        if (engine::AnimationPlayer* animancer = am ? am->_animancer.Get() : nullptr) animancer->SetSpeedAll(0.0f);
        s->AIOFF = true;
        // The earlier velocity is not kept, so the release does not give it back.
        if (engine::Rigidbody* body = s->rigid.Get()) body->SetVelocity(engine::Vec3(0.0f));
        SetBoundParticles(*s, false);
        s->StopF = true;
    }
    for (int i = 0; i < Frame; ++i) co_await engine::EndOfFrame{};
    // The actor is looked up afresh because it may have been destroyed during the waits; pointers
    // taken before co_await must not be used after it.
    if (StateManager* s = sm.Get()) {
        AnimationManager* am = s->am.Get();
        if (engine::SequencePlayer* pd = am ? am->pd.Get() : nullptr) pd->Release();
        s->StopF = false;
        s->AIOFF = false;
        if (engine::AnimationPlayer* animancer = am ? am->_animancer.Get() : nullptr) animancer->SetSpeedAll(1.0f);
        SetBoundParticles(*s, true);
    }
}

engine::Routine BattleManager::countDown(engine::Time& time) {
    time.SetTimeScale(0.5f);
    // Game time runs at half speed here, so 0.3 s lasts about 0.6 s of real time if the scale
    // stays at 0.5.
    co_await engine::WaitSeconds{0.3};
    // A scale still at 0.5 returns to 1, while a scale of 0 set in the meantime is left for its
    // owner to lift.
    if (time.TimeScale() > 0.1f) time.SetTimeScale(1.0f);
}

}  // namespace vek::game

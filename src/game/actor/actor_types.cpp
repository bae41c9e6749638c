/*
 * Describes the actor core's enumerations, skill records and two components to the content
 * registry, tying content field names to C++ members. RegisterActorTypes is the entry point and
 * works from the enumerations through the assets to the components. Some types carry a Validate
 * callback that looks at one record by itself; rules that need the animation player or the kind of
 * actor belong to actor_check.cpp. A string key is the name content uses for a field, so it has to
 * stay put even when the member is renamed.
 */
#include "game/actor/actor_types.h"

#include "engine/content/type_registry.h"
#include "game/actor/actor_assets.h"
#include "game/actor/actor_enums.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/combat/battle_manager.h"
#include "game/combat/weapon_manager.h"

#include <cmath>

namespace vek::game {

namespace {

// The pairs repeat by hand the numbers fixed in the enum declarations, so a new or changed
// enumerator has to be edited in both places.
void RegisterEnums(engine::TypeRegistry& r) {
    r.Enum<CharacterType>("CharacterType", {{"Play", 0}, {"Enemy", 1}, {"Bullet", 2}});
    r.Enum<CampType>("CampType", {{"Friendly", 0}, {"Enemy", 1}, {"Bullet", 2}});
    r.Enum<HurtAnim>("HurtAnim", {{"Heavily", 0},
                                  {"Hurt_Back", 1},
                                  {"Hurt_Left", 2},
                                  {"Hurt_Right", 3},
                                  {"Hurt_Down", 4},
                                  {"Hurt_Fly", 5},
                                  {"Hurt_LOrR", 6},
                                  {"Hurt_Stun", 7},
                                  {"Hurt_Up", 8}});
    // Shares its scale with SuperArmorValue below, since the two are compared by number: level_3
    // is 3 in both, and SpecialInvincible lines up with Invincible at 6. Renumbering one table
    // alone would shift the outcome of hits.
    r.Enum<DamageLevel>("DamageLevel", {{"none", 0},
                                        {"level_1", 1},
                                        {"level_2", 2},
                                        {"level_3", 3},
                                        {"level_4", 4},
                                        {"level_5", 5},
                                        {"SpecialInvincible", 6},
                                        {"QTE", 7}});
    r.Enum<SuperArmorValue>("SuperArmorValue", {{"none", 0},
                                                {"level_1", 1},
                                                {"level_2", 2},
                                                {"level_3", 3},
                                                {"level_4", 4},
                                                {"level_5", 5},
                                                {"Invincible", 6},
                                                {"QTE", 7}});
    r.Enum<Dir>("Dir", {{"上", 0}, {"左", 1}, {"右", 2}, {"none", 3}});
    r.Enum<Contains>("Contains", {{"none", 0}, {"包含", 1}, {"不包含", 2}});
    r.Enum<ButtonEvent>("ButtonEvent", {{"attackA", 0}, {"attackB", 1}, {"Roll", 2}});
    // Each name but All is a single bit, so values combine: 攻击 with 闪避 is 2 + 4 = 6. All is the
    // union 2 + 4 + 8 + 16 + 32 + 64 = 126 and has to grow with any key added.
    r.Flags<KeyList>(
        "KeyList", {{"攻击", 2}, {"闪避", 4}, {"移动", 8}, {"QTE", 16}, {"左闪避", 32}, {"右闪避", 64}, {"All", 126}});
}

// A Struct is held by value inside another record, as TransitionFade is in TransitionLibrary. An
// Asset is a record of its own that others can point to through an AssetRef, as MyAnimation does
// with ActorMR.
void RegisterAssets(engine::TypeRegistry& r) {
    r.Struct<Command2Skill>("Command2Skill")
        .Field("input", &Command2Skill::input)
        .Field("destination", &Command2Skill::destination);

    r.Asset<ActorMR>("ActorMR")
        .Field("PosX", &ActorMR::PosX)
        .Field("PosY", &ActorMR::PosY)
        .Field("PosZ", &ActorMR::PosZ)
        .Field("SplitRotMove", &ActorMR::SplitRotMove)
        .Field("IsAirMove", &ActorMR::IsAirMove)
        .Field("PosXOri", &ActorMR::PosXOri)
        .Field("PosYOri", &ActorMR::PosYOri)
        .Field("PosZOri", &ActorMR::PosZOri)
        .Validate([](const ActorMR& mr, engine::ValidationContext& v) {
            // PosX alone decides whether there is root motion, so without it the other two axes
            // are not looked at.
            if (!mr.PosX) return;  // no root motion
            // The two tests are independent: a record with PosX only gets both errors at once.
            if (!mr.PosY) v.Error("PosY", "is required when PosX is given");
            if (!mr.PosZ) v.Error("PosZ", "is required when PosX is given");
        });

    r.Struct<TransitionFade>("TransitionFade")
        .Field("from", &TransitionFade::from)
        .Field("to", &TransitionFade::to)
        .Field("fadeDuration", &TransitionFade::fadeDuration)
        .Validate([](const TransitionFade& f, engine::ValidationContext& v) {
            if (f.from.empty()) v.Error("from", "is required");
            if (f.to.empty()) v.Error("to", "is required");
            // The finite test is needed because NaN < 0 is false and positive infinity is not
            // negative, so the comparison alone would let both through. Zero is accepted.
            if (!std::isfinite(f.fadeDuration) || f.fadeDuration < 0.0f)
                v.Error("fadeDuration", "must be a finite number of seconds, 0 or more");
        });
    r.Asset<TransitionLibrary>("TransitionLibrary").Field("fades", &TransitionLibrary::fades);

    r.Asset<MyAnimation>("MyAnimation")
        .Field("ID", &MyAnimation::ID)
        .Field("SkillName", &MyAnimation::SkillName)
        .Field("lib", &MyAnimation::lib)
        .Field("transitionAsset", &MyAnimation::transitionAsset)
        .Field("clipTransition", &MyAnimation::clipTransition)
        .Field("myTimeLine", &MyAnimation::myTimeLine)
        .Field("actorMR", &MyAnimation::actorMR)
        .Validate([](const MyAnimation& a, engine::ValidationContext& v) {
            // A missing transitionAsset is no error at this level, because the record does not
            // know how it will be started; ActorCheck demands one for the states the code starts
            // by name.
            if (!a.myTimeLine) v.Error("myTimeLine", "is required");
            // Required even for a skill that stays in place, which names an ActorMR without PosX.
            if (!a.actorMR) v.Error("actorMR", "is required");
        });

    r.Asset<SkillList>("SkillList").Field("AllSkillID", &SkillList::AllSkillID);
    r.Asset<ActorList>("ActorList").Field("全角色列表", &ActorList::全角色列表);
}

void RegisterComponents(engine::TypeRegistry& r) {
    r.Component<StateManager>("StateManager")
        .Field("ID", &StateManager::ID)
        .Field("OtherName", &StateManager::OtherName)
        .Field("Type", &StateManager::Type)
        .Field("Camp", &StateManager::Camp)
        .Field("MaxHP", &StateManager::MaxHP)
        .Field("MaxMP", &StateManager::MaxMP)
        .Field("MoveSpeed", &StateManager::MoveSpeed)
        .Field("GroundDis", &StateManager::GroundDis)
        .Field("AirSpeedH", &StateManager::AirSpeedH)
        .Field("WeaponList", &StateManager::WeaponList)
        .Field("model", &StateManager::model)
        .Field("materials", &StateManager::materials)
        .Field("LookAtTarget", &StateManager::LookAtTarget)
        .Field("Target", &StateManager::Target)
        .Field("SkillList", &StateManager::SkillList)
        .Field("behaviorTree", &StateManager::behaviorTree)
        .Field("input", &StateManager::input)
        .Field("am", &StateManager::am)
        .Field("wm", &StateManager::wm)
        .Field("bm", &StateManager::bm)
        .Field("animancer", &StateManager::animancer)
        .Field("rigid", &StateManager::rigid)
        .Validate([](const StateManager& s, engine::ValidationContext& v) {
            if (s.MaxHP < 0) v.Error("MaxHP", "must not be negative");
            // Written as a negated comparison so that NaN fails too: NaN >= 0 is false, whereas a
            // plain MaxMP < 0 test would accept it. Zero passes for both maxima.
            if (!(s.MaxMP >= 0.0f)) v.Error("MaxMP", "must not be negative");
        });

    // There is no Validate here because an unset sm is tolerated: InputManager::Start then adds no
    // smoothed parameter. _ParameterX and _ParameterY name the pair Start hands to the animation
    // player, and isPnone lets a deflected on-screen stick win over held movement keys.
    r.Component<InputManager>("InputManager")
        .Field("sm", &InputManager::sm)
        .Field("isPnone", &InputManager::isPnone)
        .Field("run8", &InputManager::run8)
        .Field("run8_2", &InputManager::run8_2)
        .Field("dash8", &InputManager::dash8)
        .Field("dash8_2", &InputManager::dash8_2)
        .Field("_ParameterX", &InputManager::_ParameterX)
        .Field("_ParameterY", &InputManager::_ParameterY);
}

}  // namespace

void RegisterActorTypes(engine::TypeRegistry& registry) {
    // Keeps types ahead of the fields that use them: Type and Camp of StateManager are
    // enumerations from this first call.
    RegisterEnums(registry);
    RegisterAssets(registry);
    RegisterComponents(registry);
}

}  // namespace vek::game

/*
 * Compares one built AnimationManager with the clips and skill records it refers to, and reports
 * mismatches as validation errors. The registered callback makes a short-lived ActorCheck, whose
 * constructor gathers the player's clip names. Run then tests the skill transitions, the two walk
 * transitions and the states that NeededStates lists for this kind of actor. The YAML record is
 * searched alongside the built values so that an error can be tied to its place in the content.
 */
#include "game/actor/actor_check.h"

#include "engine/anim/animation_player.h"
#include "engine/content/type_registry.h"
#include "game/actor/const_pool.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vek::game {

namespace {

using engine::content_detail::Member;

/// A state the code starts by name, and why the actor needs it.
struct NeededState {
    // Both views must point at storage that outlives the check; the entries below use string
    // literals and ConstPool constants.
    std::string_view name;
    std::string_view reason;
};

constexpr std::string_view kHurtReason = "hit resolution plays it when the actor is hurt";
constexpr NeededState kIdle{ConstPool::Idle, "every skill that does not loop hands back to it"};
constexpr NeededState kIdle2{ConstPool::Idle2, "the actor rests in it in phase 5"};
constexpr NeededState kQTEStrike{ConstPool::A_QTE, "a QTE window plays it on the player character"};
// The order matters: NeededStates takes index 1, Hurt_Left, for a bullet.
constexpr NeededState kHurtStates[] = {{ConstPool::Hurt_Back, kHurtReason},  {ConstPool::Hurt_Left, kHurtReason},
                                       {ConstPool::Hurt_Right, kHurtReason}, {ConstPool::Hurt_Down, kHurtReason},
                                       {ConstPool::Hurt_Fly, kHurtReason},   {ConstPool::Hurt_Stun, kHurtReason},
                                       {ConstPool::Hurt_Up, kHurtReason}};

// Adds states up by kind. With a BattleManager, an enemy needs Idle, Idle2 and the seven hurt
// states, nine in all; the player character adds A_QTE for ten; a bullet needs just Idle and
// Hurt_Left.
std::vector<NeededState> NeededStates(const StateManager& actor) {
    std::vector<NeededState> needed{kIdle};
    if (actor.Type != CharacterType::Bullet) needed.push_back(kIdle2);
    if (actor.bm) {
        if (actor.Type == CharacterType::Bullet)
            needed.push_back(kHurtStates[1]);
        else
            needed.insert(needed.end(), std::begin(kHurtStates), std::end(kHurtStates));
    }
    if (actor.Type == CharacterType::Play) needed.push_back(kQTEStrike);
    return needed;
}

/// The value node of `key` in the mapping `map`, or an undefined node.
YAML::Node EntryOf(const YAML::Node& map, std::string_view key) {
    // A node that is not a mapping, such as a scalar or a list, falls through to the undefined
    // result.
    if (map.IsMap())
        for (const auto& entry : map)
            if (entry.first.IsScalar() && entry.first.Scalar() == key) return entry.second;
    return YAML::Node(YAML::NodeType::Undefined);
}

class ActorCheck {
public:
    ActorCheck(const AnimationManager& am, engine::ValidationContext& v) : am_(am), v_(v) {
        // Without a player the list stays empty, and Run stops before using it. Null clip entries
        // are skipped.
        if (const engine::AnimationPlayer* player = am._animancer.Get())
            for (const auto& clip : player->clips)
                if (clip) clips_.push_back(clip->name);
    }

    void Run() {
        // A manager without skills passes here, so its walk transitions and needed states are not
        // examined either.
        if (am_.MySkill.empty()) return;
        // Has to come before any CheckClip call, which dereferences the player to name its object.
        if (!am_._animancer) {
            v_.Error("_animancer", "is required: without an animation player no skill of MySkill ever ends");
            return;
        }
        const YAML::Node skills = Member(v_.Record(), "MySkill");
        // A record without a transition is passed over; CheckState reports it if the code starts
        // that state by name.
        for (const auto& [name, record] : am_.MySkill)
            if (record && record->transitionAsset)
                CheckClip(EntryOf(skills, name), "MySkill[" + name + "]",
                          fmt::format("skill '{}' ({})", name, record.Path()), record->transitionAsset->clip);
        // An empty clip name counts as no walk clip chosen.
        for (const auto& [field, walk] : {std::pair{"WalkT", &am_.WalkT}, std::pair{"WalkT2", &am_.WalkT2}})
            if (!walk->clip.empty()) CheckClip(Member(v_.Record(), field), field, field, walk->clip);
        // Without a StateManager the kind of actor is unknown, so only the clip checks apply.
        if (const StateManager* actor = am_.sm.Get())
            for (const NeededState& state : NeededStates(*actor)) CheckState(skills, state);
    }

private:
    void CheckClip(const YAML::Node& at, const std::string& field, const std::string& what, const std::string& clip) {
        if (std::find(clips_.begin(), clips_.end(), clip) != clips_.end()) return;
        v_.ErrorAt(at, field,
                   fmt::format("{} plays clip '{}', which the animation player on '{}' does not have", what, clip,
                               am_._animancer->GetObject().Name()));
    }

    void CheckState(const YAML::Node& skills, const NeededState& state) {
        const std::string name(state.name);
        auto it = am_.MySkill.find(name);
        // A missing name and a record without a transition get separate errors; an entry whose
        // record is null gets none here.
        if (it == am_.MySkill.end()) {
            v_.ErrorAt(skills, "MySkill", fmt::format("'{}' is missing: {}", name, state.reason));
        } else if (it->second && !it->second->transitionAsset) {
            v_.ErrorAt(EntryOf(skills, name), "MySkill[" + name + "]",
                       fmt::format("'{}' needs a transitionAsset: {}", name, state.reason));
        }
    }

    // Both references are borrowed from the registered callback, so an ActorCheck must not outlive
    // that call.
    const AnimationManager& am_;
    engine::ValidationContext& v_;
    std::vector<std::string> clips_;
};

}  // namespace

void RegisterActorChecks(engine::TypeRegistry& registry) {
    registry.CheckBuilt<AnimationManager>(
        [](const AnimationManager& am, engine::ValidationContext& v) { ActorCheck(am, v).Run(); });
}

}  // namespace vek::game

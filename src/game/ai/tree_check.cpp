/*
 * Checks the skills that a behaviour tree's tasks start against the actor that runs the tree.
 * CheckTreeSkills finds the actor, its AnimationManager and the parsed document, then gives them
 * to a short-lived TreeCheck. Walk steps through the YAML and the loaded node array together,
 * sharing the cursor next_, and CheckTask turns a task node into lookups that end in CheckSkill.
 * Errors go through Report, which drops repeats before they reach the validation context. Pairing
 * relies on order alone, so the file walk and the node array must both stay pre-order.
 */
#include "game/ai/tree_check.h"

#include "engine/bt/behavior_tree.h"
#include "engine/content/assets.h"
#include "game/actor/const_pool.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/ai/skill_tasks.h"
#include "game/animation/animation_manager.h"

#include <fmt/format.h>

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vek::game {

namespace {

using engine::content_detail::Member;

/// How a task starts the skills it names.
enum class Start { Play, PlayMove };

/// Walks one tree file beside its loaded nodes (both in pre-order) and checks the skills each
/// task starts against the actor that runs the tree.
class TreeCheck {
public:
    // Everything but the file name is kept by reference, so the tree, the actor, its manager and
    // the context must outlive this object.
    TreeCheck(const engine::BehaviorTreeAsset& tree, std::string file, const StateManager& actor,
              const AnimationManager& am, engine::ValidationContext& v)
        : tree_(tree), file_(std::move(file)), actor_(actor), am_(am), v_(v) {}

    // Takes one loaded node per YAML map and then recurses, so on return the cursor stands past
    // the whole subtree. For a root with children A and C, where A has one child B, the calls take
    // index 0 for the root, 1 for A, 2 for B and 3 for C.
    void Walk(const YAML::Node& yaml, const std::string& path) {
        const auto& nodes = tree_.root.Nodes();
        // Tested before an index is taken: anything that is not a map uses up no node, and a file
        // with more maps than loaded nodes ends the walk instead of reading past the array.
        if (!yaml.IsMap() || next_ >= static_cast<int>(nodes.size())) return;
        // The cursor must advance before the recursion below, since the first child is the very
        // next element.
        const engine::TreeNode& node = nodes[next_++];
        if (node.kind == engine::NodeKind::Task) CheckTask(*tree_.root.TaskDefinitions()[node.task], yaml, path);
        if (const YAML::Node children = Member(yaml, "children"); children.IsSequence())
            for (size_t i = 0; i < children.size(); ++i) Walk(children[i], fmt::format("{}.children[{}]", path, i));
        if (const YAML::Node child = Member(yaml, "child"); child.IsMap()) Walk(child, path + ".child");
    }

private:
    // The casts are tried in order and the first match decides; a task of another type matches
    // none and is passed over.
    void CheckTask(const engine::Task& task, const YAML::Node& yaml, const std::string& path) {
        if (const auto* t = dynamic_cast<const AISetSkill*>(&task)) {
            CheckNamed(t->skillName, yaml, path);
        } else if (const auto* t = dynamic_cast<const SetSkillCommand*>(&task)) {
            CheckNamed(t->skillName, yaml, path);
        } else if (dynamic_cast<const SetDash*>(&task)) {
            // Without an input component Input reports once and the two sets are skipped, while
            // the substitutes below are still checked.
            if (const InputManager* input = Input(yaml, path, "SetDash")) {
                CheckSet(input->dash8, yaml, path, Start::Play);
                CheckSet(input->dash8_2, yaml, path, Start::Play);
            }
            // These two names come from constants and not from the input component, so they are
            // looked up whether or not it is set.
            for (std::string_view substitute : {ConstPool::DashLeft, ConstPool::DashRight})
                CheckSkill(am_, std::string(substitute), yaml, path, Start::Play);
        } else if (dynamic_cast<const SetRun*>(&task)) {
            if (const InputManager* input = Input(yaml, path, "SetRun")) {
                // PlayMove brings its own transition, so a run skill needs a record but no
                // transitionAsset.
                CheckSet(input->run8, yaml, path, Start::PlayMove);
                CheckSet(input->run8_2, yaml, path, Start::PlayMove);
            }
            if (am_.WalkT.clip.empty() || am_.WalkT2.clip.empty())
                Report(yaml, path,
                       fmt::format("SetRun walks with WalkT and WalkT2 of the AnimationManager of '{}', "
                                   "which name no clip",
                                   Actor()));
        } else if (dynamic_cast<const TryCounter*>(&task)) {
            // The counter skill is looked up in the target's manager, not in the one of the actor
            // that runs the tree. With no target, or a target without a StateManager or manager,
            // there is nothing to compare with and no error is given.
            const engine::Object* target = actor_.Target.Get();
            const StateManager* opponent = target ? target->GetComponentInParent<StateManager>(true) : nullptr;
            if (const AnimationManager* am = opponent ? opponent->am.Get() : nullptr)
                CheckSkill(*am, std::string(ConstPool::CounterAttack), yaml, path, Start::Play);
        }
    }

    void CheckNamed(const engine::SharedField<std::string>& skillName, const YAML::Node& yaml,
                    const std::string& path) {
        if (skillName.IsBound()) return;  // known only at run time
        const YAML::Node field = Member(yaml, "skillName");
        // The error points at the field when the file has one. Otherwise it points at the task
        // itself, and the loaded value is looked up all the same.
        CheckSkill(am_, skillName.Authored(), field.IsDefined() ? field : yaml,
                   field.IsDefined() ? path + ".skillName" : path, Start::Play);
    }

    /// The actor's input component, whose eight-direction sets name the skills of `task`.
    const InputManager* Input(const YAML::Node& at, const std::string& path, const char* task) {
        const InputManager* input = actor_.input.Get();
        if (!input)
            Report(at, path,
                   fmt::format("{} picks its skill from the InputManager of '{}' (StateManager.input), which is "
                               "not set",
                               task, Actor()));
        return input;
    }

    // Looks up all eight directions, diagonals included, so one unknown name can come up several
    // times; Report reduces that to a single error.
    void CheckSet(const engine::DirectionalAnimationSet8& set, const YAML::Node& at, const std::string& path,
                  Start start) {
        for (const std::string* clip :
             {&set.up, &set.upRight, &set.right, &set.downRight, &set.down, &set.downLeft, &set.left, &set.upLeft})
            CheckSkill(am_, *clip, at, path, start);
    }

    // `am` is the manager whose MySkill is searched, which for TryCounter is the target's. `start`
    // decides whether a record without a transition counts as an error: Play refuses such a
    // record, PlayMove does not read that field.
    void CheckSkill(const AnimationManager& am, const std::string& name, const YAML::Node& at, const std::string& path,
                    Start start) {
        // Compared by address, because the question is whether this is the very manager of the
        // running actor; the answer changes only the wording.
        const std::string whose = &am == &am_ ? fmt::format("the actor '{}' that runs this tree", Actor())
                                              : fmt::format("'{}', the target of '{}'", am.GetObject().Name(), Actor());
        auto it = am.MySkill.find(name);
        if (it == am.MySkill.end())
            Report(at, path, fmt::format("skill '{}' is not in the MySkill of {}", name, whose));
        else if (start == Start::Play && it->second && !it->second->transitionAsset)
            Report(
                at, path,
                fmt::format("skill '{}' of {} has no transitionAsset, and this task starts it with Play", name, whose));
    }

    const std::string& Actor() const { return actor_.GetObject().Name(); }

    /// One error per message and task (a set may name one skill several times).
    void Report(const YAML::Node& at, const std::string& path, const std::string& message) {
        // insert yields false for a key that is already there. The key contains the path, so two
        // tasks with the same wrong name are each reported, while two directions of one set naming
        // it give one error.
        if (reported_.insert(path + message).second) v_.ErrorIn(file_, at, path, message);
    }

    const engine::BehaviorTreeAsset& tree_;
    std::string file_;
    const StateManager& actor_;
    const AnimationManager& am_;
    engine::ValidationContext& v_;
    // Index of the next loaded node that Walk has not yet paired with a YAML map.
    int next_ = 0;
    std::unordered_set<std::string> reported_;
};

// Returns silently when the tree has no asset, sits under no actor with an AnimationManager, or
// the context offers no assets: without these there is no skill list or file to check against.
void CheckTreeSkills(const engine::BehaviorTree& tree, engine::ValidationContext& v) {
    const engine::AssetRef<engine::BehaviorTreeAsset>& asset = tree.Asset();
    const StateManager* actor = tree.GetObject().GetComponentInParent<StateManager>(true);
    const AnimationManager* am = actor ? actor->am.Get() : nullptr;
    if (!asset || !am || !v.GetAssets()) return;
    std::vector<engine::ContentError> unused;  // the file loaded, so it parsed
    const YAML::Node* document = v.GetAssets()->Document(asset.Path(), unused);
    if (!document) return;
    // The temporary lives until the end of this statement, which covers the whole recursive walk.
    // Each built tree gets a fresh one, so the cursor starts at 0 and the repeat filter does not
    // carry over between actors sharing a file.
    TreeCheck(*asset, asset.Path(), *actor, *am, v).Walk(Member(*document, "root"), "root");
}

}  // namespace

void RegisterTreeChecks(engine::TypeRegistry& registry) { registry.CheckBuilt<engine::BehaviorTree>(CheckTreeSkills); }

}  // namespace vek::game

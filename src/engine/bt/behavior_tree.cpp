/*
 * Gives each component its own running instance of a tree asset that others may share. The
 * instance is built on first need: by Start, by a tick or by a caller asking for the variables.
 * Enabling and disabling enter and remove the component in the world's system, whose frame hook
 * walks the list and ticks. A tick first looks whether the asset behind the reference has been
 * replaced.
 */
#include "engine/bt/behavior_tree.h"

#include <algorithm>

namespace vek::engine {

BehaviorTree::BehaviorTree() = default;
BehaviorTree::~BehaviorTree() = default;

void BehaviorTree::SetTree(AssetRef<BehaviorTreeAsset> tree) {
    // Dropping the instance here would destroy the object whose Tick is still on the call stack.
    VEK_ASSERT(!instance_ || !instance_->Ticking(), "a behaviour tree cannot replace its tree during its own tick");
    if (instance_) instance_->Stop();
    instance_.reset();
    tree_ = std::move(tree);
}

TreeInstance* BehaviorTree::Instance() {
    if (!instance_ && tree_) {
        // Set before Awake, so that tasks may already reach the variables from OnAwake.
        instance_ = std::make_unique<TreeInstance>(*tree_, *this);
        BindObjects(instance_->Variables());
        instance_->Awake();
    }
    return instance_.get();
}

Blackboard& BehaviorTree::Variables() {
    TreeInstance* instance = Instance();
    return instance ? instance->Variables() : none_;
}

void BehaviorTree::Tick() {
    // The instance stays tied to the asset it was built from, so a differing address means a
    // reload. A run in progress finishes on the old asset first.
    if (instance_ && tree_ && &instance_->Asset() != tree_.Get() && instance_->BetweenRuns()) Renew();
    if (TreeInstance* instance = Instance()) instance->Tick(restartWhenComplete);
}

void BehaviorTree::Renew() {
    std::unique_ptr<TreeInstance> old = std::move(instance_);
    old->Stop();
    instance_ = std::make_unique<TreeInstance>(*tree_, *this);
    Blackboard& from = old->Variables();
    Blackboard& to = instance_->Variables();
    BindObjects(to);  // for variables new in this version; the others keep what they held
    for (const VariableDeclaration& d : to.Declarations()) {
        const VariableDeclaration* was = from.Find(d.name);
        // A variable that is new or changed type, say from Int to Float, keeps the new instance's
        // value. Both slots are needed below, since the same name may sit elsewhere in the new
        // version.
        if (!was || was->type != d.type) continue;
        switch (d.type) {
            case VariableType::String: to.At<std::string>(d.slot) = from.At<std::string>(was->slot); break;
            case VariableType::Bool: to.At<bool>(d.slot) = from.At<bool>(was->slot); break;
            case VariableType::Int: to.At<int>(d.slot) = from.At<int>(was->slot); break;
            case VariableType::Float: to.At<float>(d.slot) = from.At<float>(was->slot); break;
            case VariableType::Object: to.At<Weak<Object>>(d.slot) = from.At<Weak<Object>>(was->slot); break;
        }
    }
    // Woken only after the copy, so that tasks find the carried-over values in OnAwake.
    instance_->Awake();
}

void BehaviorTree::BindObjects(Blackboard& variables) const {
    for (const auto& [name, object] : objects)
        if (Weak<Object>* variable = variables.Find<Weak<Object>>(name)) *variable = object;
}

void BehaviorTree::Awake() {
    if (!startEnabled) SetEnabled(false);
}

void BehaviorTree::Start() { Instance(); }

void BehaviorTree::OnEnable() { GetWorld().System<BehaviorTreeSystem>().Add(*this); }

void BehaviorTree::OnDisable() {
    // Stopped but not dropped: enabling again goes on with the same instance, without another
    // Awake.
    if (instance_) instance_->Stop();
    GetWorld().System<BehaviorTreeSystem>().Remove(*this);
}

BehaviorTreeSystem::BehaviorTreeSystem(World& world) : world_(world) {
    hook_ = world_.AddFrameHook(FramePhase::Trees, [this] { TickAll(); });
}

BehaviorTreeSystem::~BehaviorTreeSystem() { world_.RemoveFrameHook(hook_); }

void BehaviorTreeSystem::Add(BehaviorTree& tree) {
    if (std::find(trees_.begin(), trees_.end(), &tree) == trees_.end()) trees_.push_back(&tree);
}

void BehaviorTreeSystem::Remove(BehaviorTree& tree) {
    auto it = std::find(trees_.begin(), trees_.end(), &tree);
    if (it == trees_.end()) return;
    // Erasing during TickAll would shift the later trees under its index: with A, B, C, if A
    // removed itself at index 0, B would move there and miss its tick. The empty slot is swept
    // after the loop.
    if (ticking_)
        *it = nullptr;
    else
        trees_.erase(it);
}

void BehaviorTreeSystem::TickAll() {
    ticking_ = true;
    const size_t count = trees_.size();  // trees enabled meanwhile wait for the next frame
    for (size_t i = 0; i < count; ++i)
        if (BehaviorTree* tree = trees_[i]; tree && tree->IsActiveAndEnabled())
            tree->Tick();  // not while being destroyed
    ticking_ = false;
    std::erase(trees_, nullptr);
}

}  // namespace vek::engine

// The BehaviorTree component: runs one tree asset for its object, ticked by the world's
// BehaviorTreeSystem. The semantics of a tick are stated in bt.h.
#pragma once

#include "engine/bt/tree_instance.h"
#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/world.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::engine {

class TypeRegistry;

class BehaviorTree : public Component {
public:
    BehaviorTree();
    ~BehaviorTree() override;

    /// Replaces the tree: running tasks of the old one end (OnEnd) and its instance is dropped;
    /// the new instance is built on first need. Not allowed from inside this tree's own tick.
    void SetTree(AssetRef<BehaviorTreeAsset> tree);
    const AssetRef<BehaviorTreeAsset>& Asset() const { return tree_; }
    /// The tree's asset path, for messages.
    const std::string& TreeName() const { return tree_.Path(); }

    /// Start the root again on the tick after it finishes (else stay idle until disabled and
    /// enabled again).
    bool restartWhenComplete = true;
    /// Run from the start. When false the component disables itself when it wakes and stays off
    /// until something enables it.
    bool startEnabled = true;
    /// Scene objects handed to this actor's tree, by the name of an object variable the tree
    /// declares (a build error otherwise): each instance starts with them, before any task's
    /// OnAwake, so one tree file serves actors that meet different objects.
    std::unordered_map<std::string, Weak<Object>> objects;

    /// The variables of this actor's instance (built now if needed); empty without a tree. Values
    /// found in it stay valid until SetTree, the component's destruction or the renewal of a
    /// reloaded tree (Tick).
    Blackboard& Variables();

    /// The deepest running node of the instance (TreeInstance::RunningNode), "" without one.
    std::string_view RunningNode() const { return instance_ ? instance_->RunningNode() : std::string_view{}; }

    /// One tick; called by the BehaviorTreeSystem in the Trees phase. When the asset was replaced
    /// under the same reference (a content reload) the tick that would start the root again runs
    /// a new instance of it instead, which keeps the values of the variables it shares (by name
    /// and type) with the old one.
    void Tick();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend void RegisterBehaviorTreeTypes(TypeRegistry& registry);
    TreeInstance* Instance();
    /// Replaces an instance of an older version of the asset by one of the current version.
    void Renew();
    /// Writes `objects` into the variables of a new instance.
    void BindObjects(Blackboard& variables) const;

    AssetRef<BehaviorTreeAsset> tree_;
    std::unique_ptr<TreeInstance> instance_;
    Blackboard none_;
};

/// Ticks every enabled tree once per frame, in the Trees phase, in the order they were enabled.
/// A tree enabled during that phase first ticks on the next frame; a tree whose destruction was
/// asked for no longer ticks.
class BehaviorTreeSystem : public WorldSystem {
public:
    explicit BehaviorTreeSystem(World& world);
    ~BehaviorTreeSystem() override;
    void Add(BehaviorTree& tree);
    void Remove(BehaviorTree& tree);

private:
    void TickAll();
    World& world_;
    int hook_ = 0;
    std::vector<BehaviorTree*> trees_;
    bool ticking_ = false;
};

}  // namespace vek::engine

/*
 * Runs each frame as a series of passes over raw component pointers, while the objects own the
 * components. Destruction has two stages: marking sets flags and queues at once, then
 * DestroyPending runs the hooks, purges the raw lists and only afterwards frees the owners. Waking
 * goes through Activate, which either queues a component for the outermost creation batch or runs
 * its hooks and queues its Start. Flags on the component keep Awake, Start and OnDestroy to one
 * call each and pair OnEnable with OnDisable.
 */
#include "engine/core/world.h"

#include "engine/core/assert.h"

#include <algorithm>

namespace vek::engine {

World::World(WorldSettings settings) : random_(settings.seed), seed_(settings.seed) {
    time_.SetFixedDeltaTime(settings.fixedDeltaTime);
}

World::~World() {
    tearingDown_ = true;
    // Only live roots are marked here, because marking descends to the children and objects marked
    // earlier are already covered by the pending list.
    for (auto& object : objects_)
        if (!object->Destroying() && !object->GetTransform().Parent()) MarkDestroying(*object);
    DestroyPending();
    // Systems outlive every object: components unregister from them while being destroyed.
    while (!systems_.empty()) systems_.pop_back();
}

Object& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    // The reference stays valid when objects_ grows, since the vector holds owning pointers and
    // not the objects themselves.
    Object& object = *objects_.back();
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

void World::MarkDestroying(Object& object) {
    // Set before the descent, so that children see a marked parent and do not queue themselves:
    // marking A with child B queues only A, and DestroyNow reaches B through it.
    object.destroying_ = true;
    for (auto& c : object.components_) c->destroying_ = true;
    for (Transform* child : object.GetTransform().Children()) MarkDestroying(child->GetObject());
    if (!object.GetTransform().Parent() || !object.GetTransform().Parent()->GetObject().destroying_)
        pendingDestroy_.push_back(&object);
}

void World::Destroy(Object& object) {
    if (object.destroying_) return;
    MarkDestroying(object);
}

void World::Destroy(Component& component) {
    if (component.destroying_) return;
    component.destroying_ = true;
    pendingComponentDestroy_.push_back(&component);
}

void World::DestroyImmediate(Object& object) {
    VEK_ASSERT(iterating_ == 0, "DestroyImmediate from inside a callback of the world: use Destroy");
    Destroy(object);
    // Carries out every other destruction pending at this point too, not just this object's.
    DestroyPending();
}

// The flag goes on the root because LoadSceneNow looks at persistent_ on roots only.
void World::DontDestroyOnLoad(Object& object) { object.GetTransform().Root().GetObject().persistent_ = true; }

std::vector<Object*> World::Roots() const {
    std::vector<Object*> roots;
    for (auto& o : objects_)
        if (!o->GetTransform().Parent()) roots.push_back(o.get());
    return roots;
}

Object* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->destroying_ || o->GetTransform().Parent() || o->Name() != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        // A miss below one root does not end the search: with two roots named A, "A/b" is still
        // found under the second when the first has no b.
        if (Transform* t = o->GetTransform().Find(path.substr(slash + 1))) return &t->GetObject();
    }
    return nullptr;
}

World::CreationBatch::CreationBatch(World& world) : world_(world) { ++world_.batchDepth_; }

World::CreationBatch::~CreationBatch() {
    // The depth must be back to zero before the loop, or Activate would queue each component again
    // and not wake it. An inner batch leaves its components to the outer one.
    if (--world_.batchDepth_ > 0) return;
    // Wake in creation order; components queued while waking are appended and handled too.
    Iterating iterating(world_);
    for (size_t i = 0; i < world_.batchPending_.size(); ++i) {
        Component* c = world_.batchPending_[i];
        // Cleared even if the component does not wake now, so a later Activate inside another
        // batch can queue it again.
        c->queued_ = false;
        if (!c->destroying_ && c->object_->ActiveInHierarchy()) world_.Activate(*c);
    }
    world_.batchPending_.clear();
}

void World::Register(Component& component) {
    components_.push_back(&component);
    // Joins all three passes at first; ForEachLive drops it from those whose skip bit it turns out
    // to carry.
    for (std::vector<Component*>& pass : passes_) pass.push_back(&component);
    if (component.object_->ActiveInHierarchy() && !component.object_->destroying_) Activate(component);
}

void World::Activate(Component& c) {
    if (batchDepth_ > 0) {
        if (!c.queued_) {
            c.queued_ = true;
            batchPending_.push_back(&c);
        }
        return;
    }
    // Awake does not depend on enabled_, so a disabled component still wakes once.
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Checked after Awake, which may have disabled or destroyed the component or deactivated its
    // object.
    if (c.enabled_ && !c.enabledHooked_ && !c.destroying_ && c.object_->ActiveInHierarchy()) {
        c.enabledHooked_ = true;
        c.OnEnable();
        // Disabling and enabling again before Start can queue a component twice; RunPendingStarts
        // passes over the second entry because started_ is set by then.
        if (!c.started_) pendingStart_.push_back(&c);
    }
}

void World::Deactivate(Component& c) {
    if (c.enabledHooked_) {
        c.enabledHooked_ = false;
        c.OnDisable();
    }
    // Outside the condition, so routines stop even if OnEnable never ran.
    routines_.StopAll(c);
}

void World::RunPendingStarts() {
    // Walks by index because Start may enable further components, which are appended and started
    // in this same call.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        // A component inactive now loses its entry but keeps started_ false, so its next OnEnable
        // queues it again.
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    pendingStart_.clear();
}

template <typename Fn>
void World::ForEachLive(size_t pass, uint8_t skipBit, Fn&& fn) {
    std::vector<Component*>& list = passes_[pass];
    // Components added meanwhile join from the next pass; those found to skip the hook leave.
    const size_t count = list.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!(c->skips_ & skipBit) && c->started_ && c->IsActiveAndEnabled()) fn(*c);
        // The skip bit is read again after the call, so a component that gains it during fn leaves
        // the list. Inactive ones stay.
        if (!(c->skips_ & skipBit)) list[kept++] = c;
    }
    // With 5 entries at the start and 3 kept, slots 3 and 4 go, and components added during the
    // pass move down behind the kept ones.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(count));
}

int World::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    hooks_.push_back(std::make_unique<Hook>(Hook{nextHookId_, phase, std::move(hook)}));
    return nextHookId_++;
}

void World::RemoveFrameHook(int id) {
    for (auto& hook : hooks_)
        if (hook->id == id) hook->removed = true;
    // While hooks run, the entry is only flagged, since erasing would shift the indices RunHooks
    // walks; the outermost RunHooks erases it at its end.
    if (runningHooks_ == 0) std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void World::RunHooks(FramePhase phase) {
    // Only rises within a frame. When no fixed step runs, Physics still counts as reached once
    // Trees starts, because PhaseReached compares with >=.
    phaseReached_ = std::max(phaseReached_, static_cast<int>(phase));
    ++runningHooks_;
    // Hooks added meanwhile join from the next pass of their phase.
    const size_t count = hooks_.size();
    for (size_t i = 0; i < count; ++i) {
        Hook& hook = *hooks_[i];
        if (hook.phase == phase && !hook.removed) hook.fn();
    }
    if (--runningHooks_ == 0) std::erase_if(hooks_, [](const std::unique_ptr<Hook>& h) { return h->removed; });
}

void World::Step(double realDeltaSeconds) {
    Time& t = time_;
    ++t.frameCount_;
    t.unscaledDeltaTime_ = static_cast<float>(realDeltaSeconds);
    t.unscaledTime_ += realDeltaSeconds;
    // The cap applies before the scale: with a limit of 0.1 and a time scale of 0.5, a stall of 2
    // seconds adds 0.05 scaled seconds, while unscaledTime_ takes all 2.
    double scaled = std::min<double>(realDeltaSeconds, t.maximumDeltaTime_) * t.timeScale_;
    t.deltaTime_ = static_cast<float>(scaled);
    t.time_ += scaled;

    phaseReached_ = -1;
    input_.BeginFrame();
    Iterating callbacks(*this);
    if (inputSource_) inputSource_->Poll(*this, input_);

    RunPendingStarts();
    accumulator_ += scaled;
    // Read once, so a fixed delta changed by a callback takes effect in the next frame.
    const double fixed = t.fixedDeltaTime_;
    // A tiny tolerance keeps sums of frame deltas (1/60 * 6 = 0.1) from losing a step to rounding.
    while (accumulator_ + 1e-9 >= fixed) {
        // The remainder carries over: 0.05 accumulated at a step of 0.02 gives two steps and
        // leaves 0.01.
        accumulator_ -= fixed;
        t.fixedTime_ += fixed;
        t.inFixedStep_ = true;
        ForEachLive(0, Component::kSkipsFixedUpdate, [](Component& c) { c.FixedUpdate(); });
        RunHooks(FramePhase::Physics);
        t.inFixedStep_ = false;
    }

    // Components that woke during the fixed steps get their Start here; until then ForEachLive
    // passes them over.
    RunPendingStarts();
    ForEachLive(1, Component::kSkipsUpdate, [](Component& c) { c.Update(); });
    RunHooks(FramePhase::Trees);
    routines_.ResumeFramePass();
    RunHooks(FramePhase::Animation);
    RunHooks(FramePhase::Sequencer);
    ForEachLive(2, Component::kSkipsLateUpdate, [](Component& c) { c.LateUpdate(); });
    RunHooks(FramePhase::CameraBrain);
    RunHooks(FramePhase::Render);
    phaseReached_ = static_cast<int>(FramePhase::Count);
    routines_.ResumeEndOfFramePass();
    // Must precede LoadSceneNow, which asserts that no callbacks are running.
    callbacks.End();  // destruction and a scene load happen after every callback of the frame
    DestroyPending();

    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        // Emptied before the load, so a LoadScene call made by a hook or the loader meanwhile
        // stays requested for the next frame.
        pendingScene_.clear();
        LoadSceneNow(name);
    }
}

void World::ReleaseComponent(Component& c) {
    if (c.enabledHooked_) {
        c.enabledHooked_ = false;
        c.OnDisable();
    }
    // A component that never woke gets no OnDestroy.
    if (c.awoken_ && !c.destroyed_) {
        c.destroyed_ = true;
        c.OnDestroy();
    }
    // Comes last, so routines started by the two hooks above are stopped as well.
    routines_.StopAll(c);
}

void World::DestroyPending() {
    if (pendingDestroy_.empty() && pendingComponentDestroy_.empty()) return;
    // Hooks may ask for more destruction; keep going until nothing is pending.
    while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        std::vector<Object*> objects;
        // Swapping leaves the member empty, so requests made by hooks collect there for the next
        // round and do not disturb this walk.
        objects.swap(pendingDestroy_);
        for (Object* root : objects) DestroyNow(*root);
        std::vector<Component*> components;
        components.swap(pendingComponentDestroy_);
        // Components of a destroyed object are passed over, as DestroyNow releases them with their
        // object.
        for (Component* c : components)
            if (!c->object_->destroying_) ReleaseComponent(*c);
    }
    // The raw lists are purged while the components still exist, because this test reads their
    // flag.
    auto gone = [](Component* c) { return c->destroying_; };
    std::erase_if(components_, gone);
    for (std::vector<Component*>& pass : passes_) std::erase_if(pass, gone);
    std::erase_if(pendingStart_, gone);
    std::erase_if(batchPending_, gone);
    for (auto& o : objects_) {
        if (o->destroying_) continue;
        std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
    }
    std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return o->destroying_; });
}

void World::DestroyNow(Object& root) {
    std::vector<Object*> subtree{&root};
    // The list grows as it is walked, which puts parents before their children.
    for (size_t i = 0; i < subtree.size(); ++i)
        for (Transform* child : subtree[i]->GetTransform().Children()) subtree.push_back(&child->GetObject());
    // The whole subtree is disabled before any OnDestroy runs; ReleaseComponent then finds
    // enabledHooked_ cleared and does not repeat OnDisable.
    for (Object* o : subtree)
        for (auto& c : o->components_)
            if (c->enabledHooked_) {
                c->enabledHooked_ = false;
                c->OnDisable();
            }
    for (Object* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) ReleaseComponent(*o->components_[i]);
    root.GetTransform().Detach();
}

void World::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    // Stored before the callbacks, so a nested call with the same value returns at once.
    applicationPaused_ = paused;
    Iterating iterating(*this);
    // Components added by a callback lie beyond this count and are not notified of this change.
    const size_t count = components_.size();
    for (size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c->awoken_ && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
}

bool World::LoadSceneNow(const std::string& name) {
    VEK_ASSERT(iterating_ == 0, "LoadSceneNow from inside a callback of the world: use LoadScene");
    for (auto& o : objects_)
        if (!o->destroying_ && !o->persistent_ && !o->GetTransform().Parent()) MarkDestroying(*o);
    DestroyPending();
    // Set before the loader runs, so the new name stands even when this returns false; the old
    // scene is already destroyed by then.
    sceneName_ = name;
    if (!sceneLoader_) {
        log_.Error("cannot load scene '{}': no scene loader", name);
        return false;
    }
    bool ok = sceneLoader_(*this, name);
    if (ok) events_.Emit("scene", {{"name", name}});
    return ok;
}

}  // namespace vek::engine

/*
 * Keeps moving proxies whose layer does not meet itself in one tree per layer and leaves the rest
 * to Bullet's two shared sets. A proxy starts in the shared sets and setAabb moves it across; its
 * `stage` then records where it lives, and destroyProxy reads that to pick the tree to remove it
 * from. The pair pass, the ray and box queries and the bounds run Bullet's version on the shared
 * sets, then add the trees flagged in usedLayers_. A bit there stays set after its tree empties,
 * so a flagged tree may have a null root.
 */
#include "engine/physics/layered_broadphase.h"

#include <bit>
#include <utility>

namespace vek::engine {

namespace {

/// Adds the pair of two leaves to the pair cache (whose filter decides), lower unique id first
/// as the shared sets add theirs.
struct PairAdder final : btDbvt::ICollide {
    explicit PairAdder(btOverlappingPairCache& cache) : pairs(cache) {}
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        auto* pa = static_cast<btDbvtProxy*>(a->data);
        auto* pb = static_cast<btDbvtProxy*>(b->data);
        if (pa->m_uniqueId > pb->m_uniqueId) std::swap(pa, pb);
        pairs.addOverlappingPair(pa, pb);
    }
    btOverlappingPairCache& pairs;
};

struct RayVisitor final : btDbvt::ICollide {
    explicit RayVisitor(btBroadphaseRayCallback& callback) : ray(callback) {}
    void Process(const btDbvtNode* leaf) override { ray.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseRayCallback& ray;
};

struct BoxVisitor final : btDbvt::ICollide {
    explicit BoxVisitor(btBroadphaseAabbCallback& callback) : box(callback) {}
    void Process(const btDbvtNode* leaf) override { box.process(static_cast<btBroadphaseProxy*>(leaf->data)); }
    btBroadphaseAabbCallback& box;
};

/// Unlinks a proxy from the shared sets' list of its stage.
void Unlink(btDbvtProxy& proxy, btDbvtProxy*& list) {
    // links[0] is the previous proxy and links[1] the next; a proxy without a previous one is the
    // head, so the list itself must move on.
    if (proxy.links[0])
        proxy.links[0]->links[1] = proxy.links[1];
    else
        list = proxy.links[1];
    if (proxy.links[1]) proxy.links[1]->links[0] = proxy.links[0];
    proxy.links[0] = proxy.links[1] = nullptr;
}

}  // namespace

LayeredBroadphase::~LayeredBroadphase() = default;

int LayeredBroadphase::OwnTreeLayer(const btBroadphaseProxy& proxy) {
    // Unsigned, because layer 31 is the sign bit of Bullet's int fields.
    const auto group = static_cast<uint32_t>(proxy.m_collisionFilterGroup);
    const auto mask = static_cast<uint32_t>(proxy.m_collisionFilterMask);
    // One bit set, tested without a population count (a library call on baseline x86-64).
    if (group == 0 || (group & (group - 1)) != 0 || (group & mask) != 0) return -1;
    // The index of the single bit: group 1024 gives layer 10, provided bit 10 is clear in the
    // mask.
    return std::countr_zero(group);
}

void LayeredBroadphase::MoveToLayerTree(btDbvtProxy& proxy, int layer, const btDbvtVolume& volume) {
    // A stage of STAGECOUNT marks a proxy that Bullet has moved to its fixed set. The old stage
    // picks both the set and the list to leave, so it is overwritten only after both removals.
    m_sets[proxy.stage == STAGECOUNT ? FIXED_SET : DYNAMIC_SET].remove(proxy.leaf);
    Unlink(proxy, m_stageRoots[proxy.stage]);
    proxy.leaf = layerTrees_[static_cast<size_t>(layer)].insert(volume, &proxy);
    proxy.stage = kInLayerTree;
    usedLayers_ |= 1u << layer;
}

void LayeredBroadphase::destroyProxy(btBroadphaseProxy* absProxy, btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (proxy->stage != kInLayerTree) {
        btDbvtBroadphase::destroyProxy(proxy, dispatcher);
        return;
    }
    // The layer is worked out again from the filter bits, so these must not change while the proxy
    // lives in a layer tree. PhysicsWorld::Reinsert makes a new proxy instead.
    layerTrees_[static_cast<size_t>(OwnTreeLayer(*proxy))].remove(proxy->leaf);
    m_paircache->removeOverlappingPairsContainingProxy(proxy, dispatcher);
    btAlignedFree(proxy);
    m_needcleanup = true;
}

void LayeredBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    const int layer = OwnTreeLayer(*proxy);
    if (layer < 0) {
        btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    // Unchanged bounds end here, so a proxy created at rest stays in the shared sets until its box
    // first differs.
    if (!NotEqual(volume, proxy->leaf->volume)) return;
    if (proxy->stage != kInLayerTree) {
        MoveToLayerTree(*proxy, layer, volume);
        m_needcleanup = true;
    } else {
        btDbvt& tree = layerTrees_[static_cast<size_t>(layer)];
        if (Intersect(proxy->leaf->volume, volume)) {
            // Moving: the leaf grows ahead along the motion, further than in the shared sets: a
            // layer tree never meets itself, so a longer leaf costs few extra leaf pairs and
            // saves reinsertions.
            const btVector3 delta = aabbMin - proxy->m_aabbMin;
            // Half-extents times the prediction, pointed along the motion on each axis: a box 0.2
            // wide moving towards negative x reaches 0.1 * 12 = 1.2 further that way.
            btVector3 velocity = (proxy->m_aabbMax - proxy->m_aabbMin) / 2 * kLayerTreePrediction;
            for (int axis = 0; axis < 3; ++axis)
                if (delta[axis] < 0) velocity[axis] = -velocity[axis];
            // The update returns false while the enlarged leaf still contains the box. When it
            // returns true the leaf was reinserted, and old pairs may have come apart, so the
            // cleanup is requested.
            if (tree.update(proxy->leaf, volume, velocity, gDbvtMargin)) m_needcleanup = true;
        } else {
            tree.update(proxy->leaf, volume);  // teleported
            m_needcleanup = true;
        }
    }
    // The exact box is stored beside the enlarged leaf, since the next call derives the direction
    // of motion from it.
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
}

void LayeredBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    // Each layer tree meets the shared sets and the other layers' trees, never itself. The
    // shared sets' own pass follows and drops pairs whose leaves no longer touch.
    PairAdder adder(*m_paircache);
    // Visits the set bits from lowest to highest; `layers & (layers - 1)` clears the lowest one.
    for (uint32_t layers = usedLayers_; layers != 0; layers &= layers - 1) {
        const int layer = std::countr_zero(layers);
        btDbvt& tree = layerTrees_[static_cast<size_t>(layer)];
        if (!tree.m_root) continue;
        // Rebalances a little in each pass, at least one step and more with the number of leaves,
        // so that the tree stays shallow without a full rebuild.
        tree.optimizeIncremental(1 + (tree.m_leaves * m_dupdates) / 100);
        for (const btDbvt& set : m_sets)
            if (set.m_root) tree.collideTTpersistentStack(tree.m_root, set.m_root, adder);
        // Keeps the bits above `layer`, so two trees meet once: for layer 3, (2 << 3) - 1 = 15
        // masks off bits 0 to 3. For layer 31 the shift gives 0, the subtraction sets every bit,
        // and no others remain.
        for (uint32_t others = usedLayers_ & ~((2u << layer) - 1); others != 0; others &= others - 1) {
            const btDbvt& other = layerTrees_[static_cast<size_t>(std::countr_zero(others))];
            if (other.m_root) tree.collideTTpersistentStack(tree.m_root, other.m_root, adder);
        }
    }
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
}

void LayeredBroadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                const btVector3& aabbMin, const btVector3& aabbMax) {
    btDbvtBroadphase::rayTest(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
    RayVisitor visitor(rayCallback);
    for (uint32_t layers = usedLayers_; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = layerTrees_[static_cast<size_t>(std::countr_zero(layers))];
        // Bullet's tree walks accept a null root, so an emptied tree needs no check here or in
        // aabbTest.
        tree.rayTestInternal(tree.m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                             rayCallback.m_lambda_max, aabbMin, aabbMax, rayStack_, visitor);
    }
}

void LayeredBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                                 btBroadphaseAabbCallback& callback) {
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
    BoxVisitor visitor(callback);
    const btDbvtVolume volume = btDbvtVolume::FromMM(aabbMin, aabbMax);
    for (uint32_t layers = usedLayers_; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = layerTrees_[static_cast<size_t>(std::countr_zero(layers))];
        tree.collideTV(tree.m_root, volume, visitor);
    }
}

void LayeredBroadphase::getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const {
    btDbvtBroadphase::getBroadphaseAabb(aabbMin, aabbMax);
    for (uint32_t layers = usedLayers_; layers != 0; layers &= layers - 1) {
        const btDbvt& tree = layerTrees_[static_cast<size_t>(std::countr_zero(layers))];
        if (!tree.m_root) continue;
        aabbMin.setMin(tree.m_root->volume.Mins());
        aabbMax.setMax(tree.m_root->volume.Maxs());
    }
}

void LayeredBroadphase::resetPool(btDispatcher* dispatcher) {
    // Bullet's version counts the leaves of the shared sets alone, so the layer trees are checked
    // first; otherwise it could reset its state while proxies still live in them.
    for (const btDbvt& tree : layerTrees_)
        if (tree.m_leaves != 0) return;  // as the shared sets do: only once no proxy is left
    btDbvtBroadphase::resetPool(dispatcher);
}

}  // namespace vek::engine

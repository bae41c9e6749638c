// Internal to the physics module: Bullet's dynamic-tree broadphase, with moving proxies of layers
// that do not meet themselves (bullets, sparks) kept in one tree per layer. Such a tree is never
// collided with itself, so a crowd of converging bullets costs the pairs it can make, not the
// square of its density.
//
// Contract:
// - A proxy's collision filter group is its layer's bit and its mask the layers it meets (group 0
//   for a layer out of range). The pair filter still decides every pair; this class only skips
//   pairs of one layer that the filter would refuse.
// - A proxy of such a layer joins its layer's tree on its first move and stays there until it is
//   destroyed. Ray and box queries see every tree.
// - Allocates nothing in a steady step once the trees and their stacks have grown.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <array>

namespace vek::engine {

class LayeredBroadphase final : public btDbvtBroadphase {
public:
    ~LayeredBroadphase() override;

    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void getBroadphaseAabb(btVector3& aabbMin, btVector3& aabbMax) const override;
    void resetPool(btDispatcher* dispatcher) override;

private:
    static constexpr int kLayers = 32;
    static constexpr int kInLayerTree = STAGECOUNT + 1;  // btDbvtProxy::stage of a proxy in a layer tree
    /// How far a moving leaf of a layer tree reaches ahead, in half-extents of its box.
    static constexpr btScalar kLayerTreePrediction = 12;

    /// The layer whose own tree the proxy belongs in, or -1 when it stays in the shared sets.
    static int OwnTreeLayer(const btBroadphaseProxy& proxy);
    void MoveToLayerTree(btDbvtProxy& proxy, int layer, const btDbvtVolume& volume);

    std::array<btDbvt, kLayers> layerTrees_;
    uint32_t usedLayers_ = 0;  // bit per layer tree that has ever held a proxy
    btAlignedObjectArray<const btDbvtNode*> rayStack_;
};

}  // namespace vek::engine

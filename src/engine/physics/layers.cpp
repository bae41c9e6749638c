/*
 * Resolves layer names to indices and masks and keeps the matrix of which layers meet. A lookup by
 * name scans the table, so CachedLayerMask keeps its result until the world's layer revision
 * changes.
 */
#include "engine/physics/layers.h"

#include "engine/core/assert.h"
#include "engine/physics/physics_world.h"

namespace vek::engine {

LayerTable::LayerTable() {
    names_[0] = "Default";
    matrix_.fill(kAllLayers);
}

int LayerTable::IndexOf(std::string_view name) const {
    // Unnamed layers hold empty strings, which an empty name would match.
    if (name.empty()) return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (names_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::NameOf(int index) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    return InRange(index) ? names_[static_cast<size_t>(index)] : kNone;
}

uint32_t LayerTable::Mask(std::initializer_list<std::string_view> names) const {
    uint32_t mask = 0;
    for (std::string_view name : names)
        if (int index = IndexOf(name); index >= 0) mask |= 1u << index;
    return mask;
}

void LayerTable::SetName(int index, std::string name) {
    VEK_ASSERT(InRange(index), "layer index out of range");
    if (InRange(index)) names_[static_cast<size_t>(index)] = std::move(name);
}

void LayerTable::SetCollide(int a, int b, bool collide) {
    VEK_ASSERT(InRange(a) && InRange(b), "layer index out of range");
    if (!InRange(a) || !InRange(b)) return;
    const auto row = [](int i) { return static_cast<size_t>(i); };
    // Both rows change together to keep the matrix symmetric: for a = 2 and b = 5, row 2 changes
    // bit 5 and row 5 changes bit 2.
    if (collide) {
        matrix_[row(a)] |= 1u << b;
        matrix_[row(b)] |= 1u << a;
    } else {
        matrix_[row(a)] &= ~(1u << b);
        matrix_[row(b)] &= ~(1u << a);
    }
}

uint32_t CachedLayerMask::Get(const PhysicsWorld& physics) {
    if (revision_ != physics.LayersRevision()) {
        revision_ = physics.LayersRevision();
        mask_ = physics.Layers().Mask({name_});
    }
    return mask_;
}

}  // namespace vek::engine

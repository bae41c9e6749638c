// Physics layers: up to 32 named layers and the matrix of which layers meet.
//
// Contract:
// - An object's layer is its `Object::Layer()` index, 0..31. Index 0 is named "Default" until a
//   table names it otherwise; other indices are unnamed until named.
// - Every pair of layers meets (contacts, triggers) unless the matrix says otherwise; the matrix
//   is symmetric. Ray casts select layers by mask and do not consult the matrix.
// - Masks have bit i set for layer i. A mask by name resolves unknown names to no bits.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vek::engine {

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

class LayerTable {
public:
    LayerTable();

    /// The index of the layer named `name`, or -1.
    int IndexOf(std::string_view name) const;
    /// The name of layer `index` ("" when unnamed or out of range).
    const std::string& NameOf(int index) const;
    /// The mask of the named layers; unknown names add no bit.
    uint32_t Mask(std::initializer_list<std::string_view> names) const;

    /// Whether layers `a` and `b` meet; indices out of range never meet.
    bool Collide(int a, int b) const {
        return InRange(a) && InRange(b) && ((matrix_[static_cast<size_t>(a)] >> b) & 1u) != 0;
    }

    /// The mask of the layers `a` meets; 0 for an index out of range.
    uint32_t MeetMask(int a) const { return InRange(a) ? matrix_[static_cast<size_t>(a)] : 0u; }

    void SetName(int index, std::string name);
    void SetCollide(int a, int b, bool collide);

    static bool InRange(int index) { return index >= 0 && index < kLayerCount; }

private:
    std::array<std::string, kLayerCount> names_;
    std::array<uint32_t, kLayerCount> matrix_;  // bit b of row a: a meets b
};

class PhysicsWorld;

/// A layer mask by one name, resolved on first use and again whenever the world's layer table is
/// replaced, so callers may resolve before or after the settings are applied.
class CachedLayerMask {
public:
    explicit CachedLayerMask(std::string name) : name_(std::move(name)) {}
    uint32_t Get(const PhysicsWorld& physics);

private:
    std::string name_;
    uint32_t mask_ = 0;
    uint64_t revision_ = 0;  // 0: never resolved (table revisions start at 1)
};

}  // namespace vek::engine

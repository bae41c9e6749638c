// Primitive meshes: the shapes scenes are built from.
//
// Contract:
// - Every primitive is centred on its object's origin; flat ones (disc, plane) lie in the xz
//   plane and face +y. Units are scene units.
// - A primitive is sized by its bounding box `size` (full extents x, y, z; flat kinds ignore y):
//   a box is that box, a sphere the ellipsoid inside it, a cylinder and a capsule stand along y
//   with their round section inside x by z.
// - `BuildPrimitiveMesh` makes the unit mesh once for sharing: it fits the box from -0.5 to 0.5 on
//   every axis (0 on y for flat kinds) except a capsule, which is `capsuleHeight` tall for a
//   diameter of 1. `FitPrimitive` says which unit mesh draws a given size and the scale that
//   makes its bounds that size; capsule proportions are rounded to 1/16 so similar capsules share.
// - Normals are unit length and point outward; each triangle (a, b, c) has cross(b - a, c - a)
//   along its vertices' normals and a non-zero area.
#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <vector>

namespace vek::engine {

enum class MeshKind : uint8_t { Capsule, Box, Sphere, Cylinder, Disc, Plane };

inline constexpr int kMeshKindCount = 6;

const char* MeshKindName(MeshKind kind);
/// Disc and plane.
inline bool IsFlat(MeshKind kind) { return kind == MeshKind::Disc || kind == MeshKind::Plane; }

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles
};

/// Which unit mesh draws a primitive of bounding box `size`, and the scale that fits it there.
struct PrimitiveFit {
    MeshKind kind;
    float capsuleHeight;  // capsules only: height over diameter of the unit mesh, >= 1
    Vec3 scale;
};

PrimitiveFit FitPrimitive(MeshKind kind, const Vec3& size);

/// The unit mesh of `kind`; `capsuleHeight` (height over diameter, at least 1) is for capsules.
MeshData BuildPrimitiveMesh(MeshKind kind, float capsuleHeight = 2.0f);

}  // namespace vek::engine

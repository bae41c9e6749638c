/*
 * Checks the generated primitive meshes and the fitting of a requested size onto them.
 * BuildPrimitiveMesh makes a mesh of unit width, and FitPrimitive returns the kind, the capsule
 * height and the scale that stretch such a mesh to the wanted bounds. Two helpers measure the
 * result from the vertices and triangles alone: BoundsOf gives the extent and SignedVolume the
 * enclosed volume, whose sign shows which way the faces point.
 */
#include "engine/render/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace vek::engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Starts inside out, so the first vertex replaces both corners; for a mesh without vertices it
// stays inside out.
struct Bounds {
    Vec3 min{1e9f};
    Vec3 max{-1e9f};
};

Bounds BoundsOf(const MeshData& mesh) {
    Bounds b;
    for (const MeshVertex& v : mesh.vertices) {
        b.min = glm::min(b.min, v.position);
        b.max = glm::max(b.max, v.position);
    }
    return b;
}

/// The volume enclosed by a closed mesh whose triangles face outward (negative when they face in).
float SignedVolume(const MeshData& mesh) {
    float volume = 0.0f;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3& a = mesh.vertices[mesh.indices[i]].position;
        const Vec3& b = mesh.vertices[mesh.indices[i + 1]].position;
        const Vec3& c = mesh.vertices[mesh.indices[i + 2]].position;
        // Signed volume of the tetrahedron from the origin to the triangle. Parts outside the mesh
        // cancel out when it is closed. For the unit box each of the six faces adds 1/6, which
        // sums to 1.
        volume += glm::dot(a, glm::cross(b, c)) / 6.0f;
    }
    return volume;
}

TEST(PrimitiveMesh, EveryKindHasItsShapeBoundsAndOutwardFaces) {
    struct Case {
        MeshKind kind;
        // Total height at a diameter of 1. At 2 the capsule is a cylinder of height 1 between two
        // half spheres, hence the volume pi/4 + pi/6; at 1 only the half spheres are left.
        float capsuleHeight;
        size_t vertices;
        size_t triangles;
        Vec3 min, max;
        float volume;  // enclosed volume of the ideal shape; 0 for flat ones
    } cases[] = {
        {MeshKind::Box, 2, 24, 12, Vec3(-0.5f), Vec3(0.5f), 1.0f},
        {MeshKind::Sphere, 2, 425, 720, Vec3(-0.5f), Vec3(0.5f), kPi / 6.0f},
        {MeshKind::Capsule, 2, 450, 768, {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}, kPi / 4.0f + kPi / 6.0f},
        {MeshKind::Capsule, 1, 450, 720, Vec3(-0.5f), Vec3(0.5f), kPi / 6.0f},  // no body left: a sphere
        {MeshKind::Cylinder, 2, 102, 96, Vec3(-0.5f), Vec3(0.5f), kPi / 4.0f},
        {MeshKind::Disc, 2, 26, 24, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, 0.0f},
        {MeshKind::Plane, 2, 4, 2, {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(MeshKindName(c.kind)) + " " + std::to_string(c.capsuleHeight));
        const MeshData mesh = BuildPrimitiveMesh(c.kind, c.capsuleHeight);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        ASSERT_EQ(mesh.indices.size(), c.triangles * 3);

        const Bounds b = BoundsOf(mesh);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(b.min[axis], c.min[axis], 1e-5f) << "axis " << axis;
            EXPECT_NEAR(b.max[axis], c.max[axis], 1e-5f) << "axis " << axis;
        }
        for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-5f);

        int inward = 0;
        for (size_t i = 0; i < mesh.indices.size(); i += 3) {
            // Indices are checked before they are used to read the vertices below.
            ASSERT_LT(mesh.indices[i], mesh.vertices.size());
            ASSERT_LT(mesh.indices[i + 1], mesh.vertices.size());
            ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
            const MeshVertex& a = mesh.vertices[mesh.indices[i]];
            const MeshVertex& b2 = mesh.vertices[mesh.indices[i + 1]];
            const MeshVertex& c2 = mesh.vertices[mesh.indices[i + 2]];
            const Vec3 face = glm::cross(b2.position - a.position, c2.position - a.position);
            // A triangle without area has no direction, so the winding test below would mean
            // nothing for it.
            ASSERT_GT(glm::length(face), 0.0f);
            // The cross product points to the side from which the triangle appears
            // counterclockwise. Only the sign counts, so the sum of the three normals need not be
            // normalised.
            if (glm::dot(face, a.normal + b2.normal + c2.normal) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0) << "triangles wound against their normals";

        // A closed shape encloses its volume (a missing cap or a face turned inward shows here);
        // tessellation takes a few percent off round ones.
        if (c.volume > 0.0f) {
            const float volume = SignedVolume(mesh);
            // Flat facets inside a round shape can only lose volume; the small excess allowed is
            // for rounding. A regular 24-sided polygon, for example, fills about 98.9 % of its
            // circle.
            EXPECT_LE(volume, c.volume * 1.0001f);
            EXPECT_GE(volume, c.volume * 0.96f);
        }
    }
}

TEST(PrimitiveMesh, FitScalesTheSharedUnitMeshOntoTheRequestedBounds) {
    struct Case {
        MeshKind kind;
        Vec3 size;
        float capsuleHeight;
        Vec3 scale;
    } cases[] = {
        {MeshKind::Box, {2, 3, 4}, 0, {2, 3, 4}},
        {MeshKind::Sphere, {1, 2, 1}, 0, {1, 2, 1}},     // an ellipsoid
        {MeshKind::Plane, {40, 7, 30}, 0, {40, 1, 30}},  // flat: y is ignored
        {MeshKind::Disc, {2, 0, 2}, 0, {2, 1, 2}},
        {MeshKind::Capsule, {0.8f, 1.8f, 0.8f}, 2.25f, {0.8f, 0.8f, 0.8f}},
        {MeshKind::Capsule, {1, 1.03f, 1}, 1.0f, {1, 1.03f, 1}},  // rounded to the nearest 1/16
        {MeshKind::Capsule, {2, 1, 2}, 1.0f, {2, 1, 2}},          // lower than wide: a squashed sphere
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(MeshKindName(c.kind));
        // A capsule's height is taken relative to its width: 1.8 / 0.8 = 2.25, then y is scaled by
        // 1.8 / 2.25 = 0.8. A ratio of 1.03 is rounded to 1.0 and the y scale of 1.03 makes up the
        // difference. A ratio of 0.5 is raised to 1.0, the lowest a capsule can have.
        const PrimitiveFit fit = FitPrimitive(c.kind, c.size);
        EXPECT_EQ(fit.kind, c.kind);
        if (c.kind == MeshKind::Capsule) {
            EXPECT_FLOAT_EQ(fit.capsuleHeight, c.capsuleHeight);
        }
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(fit.scale[axis], c.scale[axis], 1e-5f) << "axis " << axis;

        // The scaled unit mesh has exactly the requested bounds.
        const Bounds b = BoundsOf(BuildPrimitiveMesh(fit.kind, fit.capsuleHeight));
        const Vec3 extent = (b.max - b.min) * fit.scale;
        EXPECT_NEAR(extent.x, c.size.x, 1e-4f);
        EXPECT_NEAR(extent.z, c.size.z, 1e-4f);
        // A flat mesh has no height to scale, so the 7 requested for the plane cannot come back.
        if (!IsFlat(c.kind)) {
            EXPECT_NEAR(extent.y, c.size.y, 1e-4f);
        }
    }
    // Capsules of the same proportions share one mesh.
    EXPECT_EQ(FitPrimitive(MeshKind::Capsule, {0.5f, 1.0f, 0.5f}).capsuleHeight,
              FitPrimitive(MeshKind::Capsule, {1.0f, 2.01f, 1.0f}).capsuleHeight);
}

}  // namespace
}  // namespace vek::engine

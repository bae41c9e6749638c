#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vek::engine {

namespace {

constexpr int kSegments = 24;          // around the y axis
constexpr int kSphereRows = 16;        // pole to pole
constexpr int kHemisphereRows = 8;     // pole to equator
constexpr float kCapsuleStep = 16.0f;  // capsule proportions are rounded to 1/16
constexpr float kPi = std::numbers::pi_v<float>;

/// A unit direction in the xz plane: 0 is +z, a quarter turn is +x.
Vec3 Around(float turn) {
    const float angle = turn * 2.0f * kPi;
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

void AddTriangle(MeshData& mesh, uint16_t a, uint16_t b, uint16_t c) {
    const Vec3 ab = mesh.vertices[b].position - mesh.vertices[a].position;
    const Vec3 ac = mesh.vertices[c].position - mesh.vertices[a].position;
    if (glm::length(glm::cross(ab, ac)) < 1e-7f) return;  // a pole or a body of zero height
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

/// Rows of kSegments + 1 vertices starting at `first`, each row below the one before as seen from
/// outside, the columns going round toward +x: two triangles per quad, facing outward.
void AddLattice(MeshData& mesh, uint16_t first, int rows) {
    const int stride = kSegments + 1;
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<uint16_t>(first + r * stride + s);
            const auto b = static_cast<uint16_t>(a + stride);
            const auto c = static_cast<uint16_t>(a + 1);
            const auto d = static_cast<uint16_t>(b + 1);
            AddTriangle(mesh, a, b, c);
            AddTriangle(mesh, c, b, d);
        }
}

/// One row of a round shape: the ring at height `y` of radius `radius` about the y axis, with the
/// normal of the sphere through it (`normalY` and the horizontal part `normalXZ`).
void AddRow(MeshData& mesh, float y, float radius, float normalXZ, float normalY, float v) {
    for (int s = 0; s <= kSegments; ++s) {
        const float turn = static_cast<float>(s) / kSegments;
        const Vec3 around = Around(turn);
        const Vec3 normal = glm::normalize(around * normalXZ + Vec3(0.0f, normalY, 0.0f));
        mesh.vertices.push_back({around * radius + Vec3(0.0f, y, 0.0f), normal, {turn, v}});
    }
}

/// A flat round cap of radius 0.5 at height `y`, facing +y (`up`) or -y.
void AddCap(MeshData& mesh, float y, bool up) {
    const auto centre = static_cast<uint16_t>(mesh.vertices.size());
    const Vec3 normal(0.0f, up ? 1.0f : -1.0f, 0.0f);
    mesh.vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
    for (int s = 0; s <= kSegments; ++s) {
        const Vec3 p = Around(static_cast<float>(s) / kSegments) * 0.5f;
        mesh.vertices.push_back({p + Vec3(0.0f, y, 0.0f), normal, {p.x + 0.5f, p.z + 0.5f}});
    }
    for (int s = 0; s < kSegments; ++s) {
        const auto a = static_cast<uint16_t>(centre + 1 + s);
        const auto b = static_cast<uint16_t>(a + 1);
        if (up)
            AddTriangle(mesh, centre, a, b);
        else
            AddTriangle(mesh, centre, b, a);
    }
}

MeshData Box() {
    MeshData mesh;
    const Vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
    // Each face: its normal n and two edges u, v with cross(u, v) = n.
    const Vec3 faces[6][3] = {{x, y, z}, {-x, z, y}, {y, z, x}, {-y, x, z}, {z, x, y}, {-z, y, x}};
    for (const auto& [n, u, v] : faces) {
        const auto first = static_cast<uint16_t>(mesh.vertices.size());
        const Vec3 centre = n * 0.5f;
        mesh.vertices.push_back({centre - u * 0.5f - v * 0.5f, n, {0, 0}});
        mesh.vertices.push_back({centre + u * 0.5f - v * 0.5f, n, {1, 0}});
        mesh.vertices.push_back({centre - u * 0.5f + v * 0.5f, n, {0, 1}});
        mesh.vertices.push_back({centre + u * 0.5f + v * 0.5f, n, {1, 1}});
        AddTriangle(mesh, first, first + 1, first + 2);
        AddTriangle(mesh, first + 1, first + 3, first + 2);
    }
    return mesh;
}

MeshData Sphere() {
    MeshData mesh;
    for (int r = 0; r <= kSphereRows; ++r) {
        const float polar = kPi * static_cast<float>(r) / kSphereRows;
        AddRow(mesh, 0.5f * std::cos(polar), 0.5f * std::sin(polar), std::sin(polar), std::cos(polar),
               1.0f - static_cast<float>(r) / kSphereRows);
    }
    AddLattice(mesh, 0, kSphereRows + 1);
    return mesh;
}

MeshData Capsule(float height) {
    MeshData mesh;
    const float centreY = 0.5f * std::max(height, 1.0f) - 0.5f;  // hemisphere centres at +-centreY
    for (int half = 0; half < 2; ++half)
        for (int r = 0; r <= kHemisphereRows; ++r) {
            const float polar = 0.5f * kPi * (static_cast<float>(half) + static_cast<float>(r) / kHemisphereRows);
            const float y = (half == 0 ? centreY : -centreY) + 0.5f * std::cos(polar);
            AddRow(mesh, y, 0.5f * std::sin(polar), std::sin(polar), std::cos(polar),
                   0.5f + y / std::max(height, 1.0f));
        }
    AddLattice(mesh, 0, 2 * (kHemisphereRows + 1));
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    AddRow(mesh, 0.5f, 0.5f, 1.0f, 0.0f, 1.0f);
    AddRow(mesh, -0.5f, 0.5f, 1.0f, 0.0f, 0.0f);
    AddLattice(mesh, 0, 2);
    AddCap(mesh, 0.5f, true);
    AddCap(mesh, -0.5f, false);
    return mesh;
}

MeshData Disc() {
    MeshData mesh;
    AddCap(mesh, 0.0f, true);
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    const Vec3 up(0, 1, 0);
    mesh.vertices = {{{-0.5f, 0, -0.5f}, up, {0, 0}},
                     {{0.5f, 0, -0.5f}, up, {1, 0}},
                     {{-0.5f, 0, 0.5f}, up, {0, 1}},
                     {{0.5f, 0, 0.5f}, up, {1, 1}}};
    AddTriangle(mesh, 0, 2, 1);
    AddTriangle(mesh, 1, 2, 3);
    return mesh;
}

}  // namespace

const char* MeshKindName(MeshKind kind) {
    switch (kind) {
        case MeshKind::Capsule: return "Capsule";
        case MeshKind::Box: return "Box";
        case MeshKind::Sphere: return "Sphere";
        case MeshKind::Cylinder: return "Cylinder";
        case MeshKind::Disc: return "Disc";
        case MeshKind::Plane: return "Plane";
    }
    return "?";
}

PrimitiveFit FitPrimitive(MeshKind kind, const Vec3& size) {
    if (IsFlat(kind)) return {kind, 0.0f, {size.x, 1.0f, size.z}};
    if (kind != MeshKind::Capsule) return {kind, 0.0f, size};
    const float ratio = size.x > 0.0f ? size.y / size.x : 1.0f;
    const float height = std::max(1.0f, std::round(ratio * kCapsuleStep) / kCapsuleStep);
    return {kind, height, {size.x, size.y / height, size.z}};
}

MeshData BuildPrimitiveMesh(MeshKind kind, float capsuleHeight) {
    switch (kind) {
        case MeshKind::Capsule: return Capsule(capsuleHeight);
        case MeshKind::Box: return Box();
        case MeshKind::Sphere: return Sphere();
        case MeshKind::Cylinder: return Cylinder();
        case MeshKind::Disc: return Disc();
        case MeshKind::Plane: return Plane();
    }
    return {};
}

}  // namespace vek::engine

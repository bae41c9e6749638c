#include "engine/core/debug_lines.h"

#include "engine/core/world.h"

namespace vek::engine {

namespace {

/// Stands in while no drawer is installed.
class NoDebugDraw final : public DebugDraw {
public:
    bool Enabled() const override { return false; }
    void Line(const Vec3&, const Vec3&, const Vec4&) override {}
    void WireBox(const Mat4&, const Vec3&, const Vec3&, const Vec4&) override {}
    void WireSphere(const Vec3&, float, const Vec4&) override {}
};

/// The world's slot for its drawer.
class DebugDrawSlot final : public WorldSystem {
public:
    explicit DebugDrawSlot(World&) {}
    DebugDraw* drawer = nullptr;
};

}  // namespace

DebugDraw& DebugDrawOf(World& world) {
    static NoDebugDraw none;  // stateless, so every world may share it
    DebugDraw* drawer = world.System<DebugDrawSlot>().drawer;
    return drawer ? *drawer : none;
}

void SetDebugDraw(World& world, DebugDraw* drawer) { world.System<DebugDrawSlot>().drawer = drawer; }

}  // namespace vek::engine

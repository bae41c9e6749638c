// The CPU side of rendering: what the scene lists, the camera's conventions, debug draw, the
// screen overlay and the components' content.
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/render/color_grading.h"
#include "engine/render/debug_draw.h"
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_scene.h"
#include "engine/render/render_types.h"
#include "engine/render/screen_overlay.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vek::engine {
namespace {

// Membership follows enabling, not creation: a component that is switched off leaves the list, and
// joins at the end when it is switched on again. The camera in use is the first in that same
// order.
TEST(RenderScene, ListsExactlyTheActiveEnabledMembersInEnableOrder) {
    World world;
    Object& a = world.CreateObject("A");
    Object& b = world.CreateObject("B");
    Object& c = world.CreateObject("C");
    auto& ra = a.AddComponent<MeshRenderer>();
    auto& rb = b.AddComponent<MeshRenderer>();
    auto& rc = c.AddComponent<MeshRenderer>();
    auto& near = a.AddComponent<RenderCamera>();
    auto& far = b.AddComponent<RenderCamera>();
    auto& sun = c.AddComponent<DirectionalLight>();
    // Fetched only after the components were added, and still lists them all.
    RenderScene& scene = world.System<RenderScene>();
    EXPECT_EQ(scene.Renderers(), (std::vector<MeshRenderer*>{&ra, &rb, &rc}));
    EXPECT_EQ(scene.Camera(), &near);
    EXPECT_EQ(scene.Light(), &sun);

    rb.SetEnabled(false);
    a.SetActive(false);  // takes its renderer and the first camera away
    EXPECT_EQ(scene.Renderers(), (std::vector<MeshRenderer*>{&rc}));
    EXPECT_EQ(scene.Camera(), &far);
    rb.SetEnabled(true);
    a.SetActive(true);
    // rb was switched on before A, so it comes ahead of ra, and both now follow rc, which never
    // left.
    EXPECT_EQ(scene.Renderers(), (std::vector<MeshRenderer*>{&rc, &rb, &ra}));
    // The first camera is enabled again but now stands behind the one on B, so the choice does not
    // jump back.
    EXPECT_EQ(scene.Camera(), &far);

    world.Destroy(c);
    // Destroy takes effect at the end of a frame, so one step must pass before the lists are read.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(scene.Renderers(), (std::vector<MeshRenderer*>{&rb, &ra}));
    EXPECT_EQ(scene.Light(), nullptr);
}

// Fixes the axes: without rotation the camera looks along +z with +x on the right and +y up, a yaw
// of 90 degrees turns it to +x, and a pitch of 90 degrees turns it straight down.
TEST(RenderCamera, LooksAlongItsForwardWithItsUpUpAndRightRight) {
    World world;
    Object& eye = world.CreateObject("Eye");
    auto& camera = eye.AddComponent<RenderCamera>();
    camera.fieldOfView = 60.0f;
    struct Case {
        const char* pose;
        Vec3 position;
        Vec3 euler;
        Vec3 point;
        // Entries of 1 give a direction only, not the expected coordinate.
        Vec2 ndc;      // where the point lands; its sign is what matters off centre
        bool visible;  // in front of the camera
    } cases[] = {
        {"at -z looking +z: ahead", {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {0, 0}, true},
        {"at -z looking +z: right", {0, 0, -10}, {0, 0, 0}, {2, 0, 0}, {1, 0}, true},
        {"at -z looking +z: up", {0, 0, -10}, {0, 0, 0}, {0, 2, 0}, {0, 1}, true},
        {"at -z looking +z: behind", {0, 0, -10}, {0, 0, 0}, {0, 0, -20}, {0, 0}, false},
        {"turned to +x: ahead", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, {0, 0}, true},
        {"turned to +x: -z is on the right", {0, 0, 0}, {0, 90, 0}, {10, 0, -2}, {1, 0}, true},
        {"pitched down: the ground below", {0, 10, 0}, {90, 0, 0}, {0, 0, 0}, {0, 0}, true},
        {"pitched down: +z is up on screen", {0, 10, 0}, {90, 0, 0}, {0, 0, 2}, {0, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        // One camera serves all the cases, so position and rotation are both set each time;
        // otherwise a pose would leak into the next case.
        eye.GetTransform().SetPosition(c.position);
        eye.GetTransform().SetEulerAngles(c.euler);
        const Vec4 clip = camera.ProjectionMatrix(16.0f / 9.0f) * camera.ViewMatrix() * Vec4(c.point, 1.0f);
        // In a perspective projection w is the distance along the view direction, so it is
        // positive only in front of the camera.
        EXPECT_EQ(clip.w > 0.0f, c.visible);
        // Dividing by a negative w would mirror the point onto the screen, so its coordinates mean
        // nothing here.
        if (!c.visible) continue;
        const Vec3 ndc = Vec3(clip) / clip.w;
        // Strictly inside the -1 to 1 depth range, so the point lies between the near and far
        // planes.
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
        for (int axis = 0; axis < 2; ++axis) {
            if (c.ndc[axis] == 0.0f) {
                EXPECT_NEAR(ndc[axis], 0.0f, 1e-4f) << "axis " << axis;
            } else {
                // The product is positive only when both have the same sign. The margin of 0.05
                // also rejects a point that barely leaves the centre.
                EXPECT_GT(ndc[axis] * c.ndc[axis], 0.05f) << "axis " << axis;
            }
        }
    }
}

TEST(DebugDraw, ShapesBecomeLineSegmentsOnlyWhileTheViewIsOn) {
    World world;
    DebugLines& lines = world.System<DebugLines>();
    DebugDraw& draw = DebugDrawOf(world);  // the buffer is the world's drawer
    // Same object behind both references, so what is drawn through the interface shows up in the
    // buffer read below.
    ASSERT_EQ(&draw, &lines);
    const Vec4 red(1, 0, 0, 1);

    draw.Line({0, 0, 0}, {1, 0, 0}, red);  // off: dropped
    EXPECT_FALSE(draw.Enabled());
    EXPECT_TRUE(lines.Vertices().empty());

    lines.SetEnabled(true);
    // The scale applies first, then the translation. The box centre (0, 1, 0) becomes (0, 2, 0)
    // and then (10, 2, 0), and the half extents grow from 0.5 to 1.
    const Mat4 placed = glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * glm::scale(Mat4(1.0f), Vec3(2.0f));
    draw.WireBox(placed, {0, 1, 0}, {0.5f, 0.5f, 0.5f}, red);
    ASSERT_EQ(lines.Vertices().size(), 24u);  // 12 edges
    // Vertices come in pairs, one pair for each segment.
    for (size_t i = 0; i < 24; i += 2) {
        const Vec3 a = lines.Vertices()[i].position, b = lines.Vertices()[i + 1].position;
        EXPECT_NEAR(glm::length(b - a), 2.0f, 1e-5f);  // a unit edge scaled by 2
        for (const Vec3& p : {a, b}) {                 // corners of the box (10, 2, 0) +- 1
            EXPECT_NEAR(std::abs(p.x - 10.0f), 1.0f, 1e-5f);
            EXPECT_NEAR(std::abs(p.y - 2.0f), 1.0f, 1e-5f);
            EXPECT_NEAR(std::abs(p.z), 1.0f, 1e-5f);
        }
    }
    // Removes the box but leaves drawing switched on, so the checks below see the sphere alone.
    lines.Clear();
    draw.WireSphere({0, 5, 0}, 3.0f, red);
    ASSERT_EQ(lines.Vertices().size() % 2, 0u);
    // A lower bound of 16 segments a circle, two vertices each: 96 vertices. The exact number is
    // left open.
    EXPECT_GE(lines.Vertices().size(), 3u * 2u * 16u);  // three circles of many segments
    for (const DebugVertex& v : lines.Vertices()) EXPECT_NEAR(glm::length(v.position - Vec3(0, 5, 0)), 3.0f, 1e-4f);

    lines.SetEnabled(false);  // switching off forgets the frame's shapes
    EXPECT_TRUE(lines.Vertices().empty());
}

TEST(ScreenOverlay, KeepsShapesOnlyWhileEnabled) {
    World world;
    ScreenOverlay& overlay = world.System<ScreenOverlay>();
    // The overlay starts switched off, so this disc is dropped and not kept for later.
    overlay.Disc({10, 10}, 5, Vec4(1.0f));
    EXPECT_TRUE(overlay.Discs().empty());
    overlay.SetEnabled(true);
    overlay.Disc({10, 10}, 5, Vec4(1.0f));
    overlay.Ring({20, 20}, 8, 2, Vec4(1.0f));
    overlay.Disc({0, 0}, 0, Vec4(1.0f));  // nothing to draw
    // Only the disc and the ring count: the disc of radius 0 is dropped although the overlay is
    // on.
    ASSERT_EQ(overlay.Discs().size(), 2u);
    EXPECT_EQ(overlay.Discs()[0].innerRadius, 0.0f);
    // The ring's width is taken inward from its radius: 8 - 2 = 6. A plain disc is the same shape
    // with an inner radius of 0.
    EXPECT_EQ(overlay.Discs()[1].innerRadius, 6.0f);
}

// A scratch content root with the render types registered.
class RenderContentTest : public ::testing::Test {
protected:
    RenderContentTest() {
        root_ = TestScratchDir("vek_render_content");
        // A run that was cut short never reaches the destructor, so leftovers are cleared first.
        // Removing a directory that does not exist is no error.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "scenes");
        // The types must be registered before Load, since the scene names its components by type.
        RegisterRenderTypes(registry_);
    }
    ~RenderContentTest() override { std::filesystem::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        // Creates folders such as materials/ on demand, because opening a stream for writing does
        // not create them.
        std::filesystem::create_directories((root_ / path).parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is in the
        // file before a Load that follows.
        std::ofstream(root_ / path) << text;
    }
    SceneBuild Load(World& world) {
        // Every load gets new Assets over the same root and registry. They are kept in a member so
        // that they outlive this call while the test inspects the world.
        assets_ = std::make_unique<Assets>(root_, registry_);
        return LoadScene(world, *assets_, "Arena");
    }

    std::filesystem::path root_;
    // Declared before assets_ and therefore destroyed after it, since the Assets are built on this
    // registry.
    TypeRegistry registry_;
    std::unique_ptr<Assets> assets_;
};

TEST_F(RenderContentTest, SceneBuildsCameraLightAndPartsWithTheirFields) {
    // The scene below refers to this file by its path under the content root, so it has to exist
    // before Load.
    Write("materials/Body.yaml", "type: Material\nshader: Lit\ncolors: {_BaseColor: [1, 0, 0, 1]}\n");
    Write("scenes/Arena.yaml", R"(objects:
  - name: Camera
    components:
      - {type: RenderCamera, fieldOfView: 40, nearClip: 0.5, farClip: 80, clearColor: [0, 0, 0, 1]}
      - {type: ColorGrading, lift: [0.1, 0, 0, 0], gamma: [1, 2, 1, 1], gain: [1, 1, 0.5, 1], saturation: 0.8}
  - name: Sun
    components:
      - {type: DirectionalLight, intensity: 2, shadows: false}
  - name: Body
    components:
      - {type: MeshRenderer, mesh: Capsule, size: [1, 2, 1], material: materials/Body.yaml, color: [0.5, 0.5, 0.5, 1]}
  - name: Floor
    components:
      - {type: MeshRenderer, mesh: Plane, size: [10, 0, 10]}
)");
    World world;
    SceneBuild build = Load(world);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty error list.
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    RenderScene& scene = world.System<RenderScene>();
    ASSERT_NE(scene.Camera(), nullptr);
    EXPECT_EQ(scene.Camera()->fieldOfView, 40.0f);
    EXPECT_EQ(scene.Camera()->farClip, 80.0f);
    const ColorGrading* grading = world.System<ColorGradings>().Active();
    ASSERT_NE(grading, nullptr);
    EXPECT_EQ(grading->lift, Vec4(0.1f, 0, 0, 0));
    EXPECT_EQ(grading->gamma, Vec4(1, 2, 1, 1));
    EXPECT_EQ(grading->gain, Vec4(1, 1, 0.5f, 1));
    EXPECT_EQ(grading->saturation, 0.8f);
    ASSERT_NE(scene.Light(), nullptr);
    EXPECT_EQ(scene.Light()->intensity, 2.0f);
    EXPECT_FALSE(scene.Light()->shadows);
    ASSERT_EQ(scene.Renderers().size(), 2u);
    // Renderers are listed in the order of the scene file: Body first, then Floor.
    const MeshRenderer& body = *scene.Renderers()[0];
    EXPECT_EQ(body.mesh, MeshKind::Capsule);
    EXPECT_EQ(body.size, Vec3(1, 2, 1));
    ASSERT_TRUE(body.material);
    // The red comes from the material file. The grey in the scene is the renderer's own colour and
    // leaves the material as it is.
    EXPECT_EQ(body.material->GetColor("_BaseColor"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(scene.Renderers()[1]->material.Get(), nullptr);  // the renderer's default
}

// The limits differ by kind: a box needs a height above 0 while a flat plane does not. The far
// plane must lie beyond the near one, and equal values are blamed on farClip. NaN is listed apart
// because every ordered comparison with it is false, so a plain test for size <= 0 would let it
// through.
TEST_F(RenderContentTest, BadValuesAreRefusedNamingTheField) {
    struct Case {
        const char* component;
        const char* field;
    } cases[] = {
        {"{type: MeshRenderer, mesh: Box, size: [1, 0, 1]}", "size"},
        {"{type: MeshRenderer, mesh: Disc, size: [-1, 1, 1]}", "size"},
        {"{type: MeshRenderer, mesh: Sphere, size: [1, .nan, 1]}", "size"},
        {"{type: MeshRenderer, mesh: Cone}", "mesh"},
        {"{type: RenderCamera, fieldOfView: 0}", "fieldOfView"},
        {"{type: RenderCamera, fieldOfView: 180}", "fieldOfView"},
        {"{type: RenderCamera, nearClip: 0}", "nearClip"},
        {"{type: RenderCamera, nearClip: 5, farClip: 5}", "farClip"},
        {"{type: DirectionalLight, intensity: -1}", "intensity"},
        {"{type: ColorGrading, gamma: [1, 0, 1, 1]}", "gamma"},
        {"{type: ColorGrading, saturation: -0.5}", "saturation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        Write("scenes/Arena.yaml",
              std::string("objects:\n  - name: Thing\n    components:\n      - ") + c.component + "\n");
        // A new world for each case, so the object count below speaks for this load alone.
        World world;
        SceneBuild build = Load(world);
        // Stops the test if the load went through, because the next statement reads the first
        // error.
        ASSERT_FALSE(build.Ok());
        const std::string error = build.errors.front().ToString();
        // The component stands on the fourth line of the YAML written above, after objects, name
        // and components, so the error must point at that exact line.
        EXPECT_NE(error.find("scenes/Arena.yaml:4:"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        // A refused scene leaves nothing behind: not even the object Thing, whose name was valid,
        // stays in the world.
        EXPECT_EQ(world.ObjectCount(), 0u);
    }
    // A flat part may leave y at 0.
    Write("scenes/Arena.yaml",
          "objects:\n  - name: Floor\n    components:\n      - {type: MeshRenderer, mesh: Plane, size: [4, 0, 4]}\n");
    World world;
    SceneBuild build = Load(world);
    EXPECT_TRUE(build.Ok()) << build.errors.front().ToString();
}

}  // namespace
}  // namespace vek::engine

/*
 * Checks where the follow and orbit cameras put the view and which way it looks. Each test places
 * its targets, steps the world so that the brain takes over the camera's result, and then reads
 * the transform of the brain's object. FramingTest adds a player, a boss and one undamped follow
 * camera shared by its tests, while the orbit test builds its own camera on the plain fixture.
 * Expected positions are worked out by hand from the offsets, except in the shoulder test, which
 * projects points onto the screen instead.
 */
#include "camera_fixture.h"

#include <cmath>
#include <vector>

namespace vek::engine::test {
namespace {

class FramingTest : public CameraTest {
protected:
    // The player stays at the origin unless a test moves it, so expected camera positions there
    // are simply the turned offset.
    Object& player = world.CreateObject("Player");
    Object& boss = world.CreateObject("Boss");
    Object& duel = world.CreateObject("Duel");
    FollowLookCamera& camera = duel.AddComponent<FollowLookCamera>();

    FramingTest() {
        camera.follow = &player;
        camera.lookAt = &boss;
        camera.followOffset = {0, 2, -5};
        camera.aimOffset = {0, 1, 0};
        // Without damping the camera stands at its wanted place after a single step, so each row
        // of a table needs only one.
        camera.positionDamping = 0.0f;
    }
    Vec3 ViewForward() const { return brainObject.GetTransform().Forward(); }
};

TEST_F(FramingTest, CameraSitsBehindTheFollowTargetAndAimsAtTheLookAtTarget) {
    struct Case {
        const char* what;
        Vec3 boss;
        float weight;
        Vec3 camera;
        Vec3 aim;
    };
    // The follow offset is turned so that its z axis points from the player to the boss. With the
    // boss on +x, the -5 along z becomes -5 along x, which gives (-5, 2, 0). A weight of 0.5 aims
    // halfway from the player to the boss, at (5, 0, 0), and the aim offset raises that to (5, 1,
    // 0).
    const std::vector<Case> cases = {
        {"boss ahead on +z", {0, 0, 10}, 1.0f, {0, 2, -5}, {0, 1, 10}},
        {"boss on +x: the camera swings round", {10, 0, 0}, 1.0f, {-5, 2, 0}, {10, 1, 0}},
        {"aiming at the midpoint", {10, 0, 0}, 0.5f, {-5, 2, 0}, {5, 1, 0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        boss.GetTransform().SetPosition(k.boss);
        camera.lookAtWeight = k.weight;
        Step(1);
        EXPECT_TRUE(Near(ViewPosition(), k.camera));
        EXPECT_TRUE(Near(ViewForward(), glm::normalize(k.aim - k.camera)));
        EXPECT_TRUE(Near(duel.GetTransform().Position(), k.camera)) << "the camera object shows where it is";
        // The player stands between the camera and the boss.
        const Vec3 toPlayer = player.GetTransform().Position() - ViewPosition();
        const Vec3 toBoss = k.boss - ViewPosition();
        EXPECT_LT(glm::length(toPlayer), glm::length(toBoss));
        EXPECT_GT(glm::dot(ViewForward(), toBoss), 0.0f);
    }

    // Without a look-at target the camera sits behind the player's own facing.
    camera.lookAt = nullptr;
    // A yaw of 90 faces +x, so the offset turns to (-5, 2, 0) as before. The aim is now the
    // player's own raised point (0, 1, 0), and the difference of the two is (5, -1, 0).
    player.GetTransform().SetEulerAngles({0, 90, 0});
    Step(1);
    EXPECT_TRUE(Near(ViewPosition(), {-5, 2, 0}));
    EXPECT_TRUE(Near(ViewForward(), glm::normalize(Vec3(5, -1, 0))));
}

TEST_F(FramingTest, DampedCameraTrailsThenClosesTheGapInItsDampingTime) {
    camera.positionDamping = 0.5f;
    boss.GetTransform().SetPosition({0, 0, 10});
    Step(1, 0.1);
    ASSERT_TRUE(Near(ViewPosition(), {0, 2, -5})) << "a camera going live snaps";
    // Player and boss move by the same amount, so the direction between them stays +z and only x
    // has a gap to close.
    player.GetTransform().SetPosition({10, 0, 0});  // both move: wanted (10, 2, -5)
    boss.GetTransform().SetPosition({10, 0, 10});
    Step(1, 0.1);
    const float first = ViewPosition().x;
    // The bounds are wide on purpose: they show only that one step neither stands still nor jumps
    // to the target.
    EXPECT_GT(first, 1.0f);
    EXPECT_LT(first, 9.0f);
    Step(4, 0.1);  // 0.5 s in all: 99% of the 10-unit gap is closed
    EXPECT_NEAR(ViewPosition().x, 9.9f, 0.01f);
}

TEST_F(FramingTest, ShoulderFramingKeepsBothFightersApartOnScreenAtAnyRange) {
    // The duel set-up: over the right shoulder, high, pulling back as the fighters part.
    camera.followOffset = {1.4f, 2.6f, -4.5f};
    camera.separationOffset = {0.05f, 0.2f, -0.3f};
    camera.maxSeparation = 12.0f;
    camera.aimOffset = {0, 1.2f, 0};
    camera.fieldOfView = 50.0f;
    const float aspect = 16.0f / 9.0f;
    // Half of the 50 degree field of view set above; the two must change together. The angle is
    // vertical, since only x is also divided by the aspect.
    const float tanHalf = std::tan(glm::radians(25.0f));
    // Screen position of a world point in [-1, 1] per axis (x right, y up).
    auto Screen = [&](const Vec3& p) {
        const Transform& eye = brainObject.GetTransform();
        const Vec3 d = p - eye.Position();
        // At this depth the view reaches depth * tanHalf up and down from its centre, so dividing
        // by that puts the frame's edge at 1. A point behind the eye would give a negative depth
        // and a mirrored result, hence the check.
        const float depth = glm::dot(d, eye.Forward());
        EXPECT_GT(depth, 0.5f) << "in front of the camera";
        return glm::vec2(glm::dot(d, eye.Right()) / (depth * tanHalf * aspect),
                         glm::dot(d, eye.Up()) / (depth * tanHalf));
    };
    struct Case {
        const char* what;
        float distance;
    };
    // The far distance of 16 lies beyond the maximum separation of 12, so the framing is also
    // checked where the pull-back has stopped.
    for (const Case& k : {Case{"close", 1.8f}, Case{"mid", 6.0f}, Case{"far", 16.0f}}) {
        SCOPED_TRACE(k.what);
        boss.GetTransform().SetPosition({0, 0, k.distance});
        Step(1);
        const Vec3 eye = ViewPosition();
        EXPECT_GT(eye.y, 2.5f) << "a raised view looking down on the duel";
        EXPECT_LT(ViewForward().y, -0.1f);
        for (float height : {0.2f, 1.5f}) {
            const glm::vec2 p = Screen({0, height, 0});
            const glm::vec2 b = Screen({0, height, k.distance});
            for (const glm::vec2& s : {p, b}) {
                EXPECT_LT(std::abs(s.x), 0.95f) << "inside the frame";
                EXPECT_LT(std::abs(s.y), 0.95f) << "inside the frame";
            }
            // The frame is 2 wide in these units, so 0.08 is a gap of 4% of its width.
            EXPECT_LT(p.x, b.x - 0.08f) << "the player stands left of the boss, never in front of it";
        }
    }
    // The pull-back stops at the largest separation.
    boss.GetTransform().SetPosition({0, 0, 12});
    Step(1);
    const Vec3 atLimit = ViewPosition();
    boss.GetTransform().SetPosition({0, 0, 30});
    Step(1);
    // Only the position is compared: the aim point still moves with the boss, so the view
    // direction may differ.
    EXPECT_TRUE(Near(ViewPosition(), atLimit));
}

TEST_F(CameraTest, OrbitCameraCirclesItsTargetAtRadiusHeightAndAngle) {
    Object& target = world.CreateObject("Target");
    target.GetTransform().SetPosition({1, 0, 1});
    target.GetTransform().SetEulerAngles({0, 90, 0});  // faces +x
    auto& orbit = world.CreateObject("Orbit").AddComponent<OrbitCamera>();
    orbit.target = &target;
    orbit.radius = 4.0f;
    orbit.height = 2.0f;
    orbit.aimOffset = {0, 2, 0};
    struct Case {
        float angle;
        bool relative;
        Vec3 position;
        Vec3 forward;
    };
    // The target stands at (1, 0, 1) facing +x. Angle 0 puts the camera 4 units behind it, at x =
    // 1 - 4 = -3, and 180 puts it in front, at x = 5. Without the target's yaw, behind means along
    // -z, so z = 1 - 4 = -3. Height and aim offset are both 2, which keeps the view level.
    const std::vector<Case> cases = {
        {180.0f, true, {5, 2, 1}, {-1, 0, 0}},  // in front of the target, filming its face
        {0.0f, true, {-3, 2, 1}, {1, 0, 0}},    // behind it
        {0.0f, false, {1, 2, -3}, {0, 0, 1}},   // world yaw
    };
    for (const Case& k : cases) {
        orbit.angle = k.angle;
        orbit.relativeToTarget = k.relative;
        Step(1);
        EXPECT_TRUE(Near(ViewPosition(), k.position)) << k.angle << " " << k.relative;
        EXPECT_TRUE(Near(brainObject.GetTransform().Forward(), k.forward)) << k.angle << " " << k.relative;
    }
}

}  // namespace
}  // namespace vek::engine::test

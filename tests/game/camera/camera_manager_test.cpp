/*
 * Tests the camera manager as the scene's service for choosing battle cameras and shaking the
 * screen. A priority call turns the registered cameras off and raises the named one; the brain
 * picks the live camera on the next frame, and the manager logs a camera event when that choice
 * changes. Shakes go through impulse sources, and the tests compare the camera system's impulse
 * sum with a profile computed for the same elapsed time. Further tests cover rebuilding the
 * registry from the scene tree and what happens when a camera, source, brain or manager is gone.
 */
#include "game/camera/camera_manager.h"

#include "camera_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::CameraWorld;
using V = std::vector<int>;
using S = std::vector<std::string>;

// Sorted so that comparisons do not depend on the order in which the registry is iterated.
std::vector<std::string> Keys(const StringCameraDictionary& registry) {
    std::vector<std::string> keys;
    for (const auto& [name, camera] : registry) keys.push_back(name);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Priorities are listed as Idle, Close, Far. Events follow changes of the live camera and not
// frames or calls: three frames with Close live add a single entry. CutScene wins at 60 against
// Close's 51, then loses to Far at 100 without its own priority being touched.
TEST(CameraManager, PrioritiesSelectTheLiveCameraAndEachChangeEmitsACameraEvent) {
    CameraWorld w;
    ASSERT_EQ(CameraManager::Instance(w.world), &w.manager);
    ASSERT_EQ(Keys(w.manager.AllBattleCamera), (S{"Close", "Far", "Idle"}));

    EXPECT_EQ(w.manager.CameraPrioritySet("Idle", kCameraPriorityRest), &w.idle);
    w.Frames(1);
    EXPECT_EQ(w.brain.LiveCamera(), &w.idle);
    EXPECT_EQ(w.manager.虚拟相机.Get(), &w.brain) << "the scene's brain is found when none is authored";

    EXPECT_EQ(w.manager.CameraPrioritySet("Close", PriorityOf(CameraPriority::Level_1)), &w.close);
    EXPECT_EQ(w.Priorities(), (V{-1, 51, -1}));
    w.Frames(3);
    EXPECT_EQ(w.brain.LiveCamera(), &w.close);

    // A camera outside the registry keeps its priority and competes.
    engine::Object& cut = w.world.CreateObject("CutScene");
    engine::FixedCamera& cutCamera = cut.AddComponent<engine::FixedCamera>();
    cutCamera.SetPriority(60);
    w.Frames(1);
    w.manager.CameraPrioritySet("Far", PriorityOf(CameraPriority::Level_Top));
    w.Frames(1);
    EXPECT_EQ(cutCamera.Priority(), 60);
    EXPECT_EQ(w.brain.LiveCamera(), &w.far);

    EXPECT_EQ(w.cameraEvents, (S{R"("name":"Idle","priority":50})", R"("name":"Close","priority":51})",
                                 R"("name":"CutScene","priority":60})", R"("name":"Far","priority":100})"}));
}

// Lowering the cameras does not depend on finding the name: Close stands at 52 and still drops to
// -1 when "Nope" is asked for. Callers get nullptr and must expect no battle camera to be raised.
TEST(CameraManager, AnUnregisteredNameLeavesEveryBattleCameraOff) {
    CameraWorld w;
    w.manager.CameraPrioritySet("Close", 52);
    EXPECT_EQ(w.manager.CameraPrioritySet("Nope", 52), nullptr);
    EXPECT_EQ(w.Priorities(), (V{-1, -1, -1}));

    // Destruction is given a frame to take effect. From here on only Idle and Close are read,
    // because Far's object is gone.
    w.world.Destroy(w.far.GetObject());
    w.Frames(1);
    EXPECT_EQ(w.manager.CameraPrioritySet("Far", 52), nullptr) << "a destroyed camera counts as unregistered";
    EXPECT_EQ(w.idle.Priority(), -1);
    EXPECT_EQ(w.close.Priority(), -1);
}

TEST(CameraManager, TheFirstManagerKeepsTheServiceAndAloneReportsTheLiveCamera) {
    CameraWorld w;
    w.world.CreateObject("Second").AddComponent<CameraManager>();
    EXPECT_EQ(CameraManager::Instance(w.world), &w.manager);
    w.manager.CameraPrioritySet("Close", 51);
    w.Frames(1);
    // One switch gives one event although two managers exist; a second observer would have made it
    // two.
    EXPECT_EQ(w.cameraEvents.size(), 1u);

    w.world.Destroy(w.manager.GetObject());
    w.Frames(1);
    EXPECT_EQ(CameraManager::Instance(w.world), nullptr)
        << "a destroyed service is gone; the second does not take over";
    // The priority is set on the camera directly because no service is left to ask. Far would now
    // win, so an observer still attached would log a second event.
    w.far.SetPriority(200);
    w.Frames(1);
    EXPECT_EQ(w.cameraEvents.size(), 1u) << "the destroyed manager no longer observes the brain";
}

// Group carries no camera and contributes its child Nested, while Orbit carries one and is listed
// without its three rigs. That keeps the inner rigs of an orbit camera from being registered as
// battle cameras of their own.
TEST(CameraManager, TheRegistryIsRebuiltFromTwoLevelsUnderTheRoot) {
    CameraWorld w;
    engine::Object& orbit = w.world.CreateObject("Orbit", &w.root.GetTransform());
    orbit.AddComponent<engine::OrbitCamera>();  // any kind of camera counts
    for (const char* rig : {"TopRig", "MiddleRig", "BottomRig"}) w.AddCamera(rig, &orbit);
    engine::Object& group = w.world.CreateObject("Group", &w.root.GetTransform());
    engine::Object& nested = w.AddCamera("Nested", &group).GetObject();
    w.AddCamera("Deep", &nested);                // three levels down: not examined
    w.root.AddComponent<engine::FixedCamera>();  // the root itself is not examined
    w.manager.GetAlllBttleCamera();
    EXPECT_EQ(Keys(w.manager.AllBattleCamera), (S{"Close", "Far", "Idle", "Nested", "Orbit"}));
    EXPECT_EQ(w.manager.AllBattleCamera.at("Orbit").Get(), orbit.GetComponent<engine::VirtualCamera>());

    // A name met twice stops the rebuild there with the entries added so far.
    w.AddCamera("Idle", &group);
    w.AddCamera("Last");
    // The second Idle, under Group, ends the walk before Last is reached, so Last is missing while
    // the five names found earlier remain.
    w.manager.GetAlllBttleCamera();
    EXPECT_EQ(Keys(w.manager.AllBattleCamera), (S{"Close", "Far", "Idle", "Nested", "Orbit"}));

    // Without a root the rebuild still clears the registry, so the old entries do not survive.
    w.manager.m_t.Reset();
    w.manager.GetAlllBttleCamera();
    EXPECT_TRUE(w.manager.AllBattleCamera.empty());
}

// A manager with a Default source and two preset shakes, stepped at 0.01 s.
struct ShakeWorld : CameraWorld {
    // These initialisers run before the constructor body and already use the world, which exists
    // by then because the base class is built first.
    engine::CameraImpulseSource& source = AddSource("Default");
    engine::CameraImpulseSource& presetA = AddSource("ShakeA");
    engine::CameraImpulseSource& presetB = AddSource("ShakeB");

    ShakeWorld() {
        manager.Default = &source;
        manager.ShakeList = {&presetA, &presetB};
        presetA.impulseDefinition = {engine::ImpulseShape::Rumble, {}, 0.4f};
        presetA.defaultVelocity = {0.5f, 0.0f, 0.0f};
        presetB.impulseDefinition = {engine::ImpulseShape::Explosion, {}, 0.35f};
        presetB.defaultVelocity = {0.0f, 0.2f, 0.1f};
        // Idle is raised and one frame is run so that the brain has a live camera before a test
        // fires a shake.
        manager.CameraPrioritySet("Idle", 50);
        Frames(1, 0.01);
    }
    engine::CameraImpulseSource& AddSource(const std::string& name) {
        return world.CreateObject(name).AddComponent<engine::CameraImpulseSource>();
    }
    // Evaluated at the current game time, so the result changes as frames pass even if nothing new
    // is fired.
    engine::Vec3 Sum() { return world.System<engine::CameraSystem>().ImpulseSum(world.GetTime().GameTime()); }
};

// Compares by the length of the difference, with a tolerance of 1e-5 for float rounding.
testing::AssertionResult Near(const engine::Vec3& a, const engine::Vec3& b) {
    if (glm::length(a - b) <= 1e-5f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

TEST(CameraManager, TheParameterisedShakeFiresDefaultWithTheGivenVelocityShapeAndDuration) {
    const engine::Curve ramp = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    struct Case {
        engine::ImpulseShape shape;
        engine::Curve curve;
        float time;
    } cases[] = {
        {engine::ImpulseShape::Bump, {}, 0.5f},
        {engine::ImpulseShape::Explosion, {}, 0.3f},
        {engine::ImpulseShape::Rumble, {}, 0.6f},
        {engine::ImpulseShape::Custom, ramp, 0.4f},
    };
    const engine::Vec3 velocity{0.1f, -0.3f, 0.2f};
    // Each case gets a fresh world, so an impulse from the previous case cannot add to the sum.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        ShakeWorld w;
        const double fired = w.world.GetTime().GameTime();
        w.manager.ShakeScreen(velocity, c.time, c.curve, c.shape);
        w.Frames(7, 0.01);
        // Elapsed time is read from the world clock instead of being taken as 0.07 s, so the
        // expected value uses the time that really passed.
        const float elapsed = static_cast<float>(w.world.GetTime().GameTime() - fired);
        const engine::Vec3 expected = velocity * engine::ImpulseProfile(c.shape, c.curve, c.time, elapsed);
        // Guards against an empty match: with a profile near zero here, a shake that never fired
        // would pass as well.
        ASSERT_GT(glm::length(expected), 1e-3f);
        EXPECT_TRUE(Near(w.Sum(), expected));
        EXPECT_EQ(w.source.defaultVelocity, velocity) << "the source keeps the settings";

        // Runs past the end of the shake. For 0.5 s that is 46 more frames after the first 7, so
        // 0.53 s in all; the margin also covers a frame lost when the division is truncated.
        w.Frames(static_cast<int>(c.time / 0.01f) - 4, 0.01);
        EXPECT_TRUE(Near(w.Sum(), engine::Vec3(0.0f))) << "ends after the given duration";
    }
}

// The list holds two presets, so -1 and 2 lie just outside its range on either side and must leave
// the impulse sum at zero. Five frames, or 0.05 s, fall well within both presets' durations.
TEST(CameraManager, PresetShakesFireWithTheirOwnSettingsAndBadIndicesFireNothing) {
    struct Case {
        int index;
        int preset;  // -1: nothing fires
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {2, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        ShakeWorld w;
        const double fired = w.world.GetTime().GameTime();
        w.manager.ShakeScreen(c.index);
        w.Frames(5, 0.01);
        engine::Vec3 expected{0.0f};
        if (c.preset >= 0) {
            const engine::CameraImpulseSource& p = c.preset == 0 ? w.presetA : w.presetB;
            const float elapsed = static_cast<float>(w.world.GetTime().GameTime() - fired);
            expected = p.defaultVelocity *
                       engine::ImpulseProfile(p.impulseDefinition.shape, {}, p.impulseDefinition.duration, elapsed);
            ASSERT_GT(glm::length(expected), 1e-3f);
        }
        EXPECT_TRUE(Near(w.Sum(), expected));
    }
}

TEST(CameraManager, EachShakeThatReachesTheCameraIsReported) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ShakeWorld w;
    std::vector<std::string> shakes;
    w.world.Events().AddListener([&](const std::string& line) {
        if (line.find("\"ev\":\"shake\"") != std::string::npos)
            shakes.push_back(line.substr(line.find("\"velocity\"")));
    });
    // 0.25 is exact as a float, so the expected log text has no rounding digits to match.
    w.presetA.impulseDefinition.duration = 0.25f;
    w.manager.ShakeScreen({0.5f, -0.25f, 0.0f}, 0.5f, {}, engine::ImpulseShape::Bump);
    w.manager.ShakeScreen({0.5f, 0.0f, 0.0f}, 0.0f, {}, engine::ImpulseShape::Bump);  // duration 0: still one
    w.manager.ShakeScreen({0.0f, 0.0f, 0.0f}, 0.25f, {}, engine::ImpulseShape::Rumble);
    w.manager.ShakeScreen({nan, 0.0f, 0.0f}, 0.25f, {}, engine::ImpulseShape::Bump);  // no impulse, no report
    w.manager.ShakeScreen(0);
    w.manager.ShakeScreen(2);
    // Four reports come from six calls. Zero duration and zero velocity still count as shakes,
    // while the NaN velocity and index 2, which is past the end of the list, leave no entry.
    EXPECT_EQ(shakes, (S{R"("velocity":[0.5,-0.25,0],"time":0.5})", R"("velocity":[0.5,0,0],"time":0})",
                         R"("velocity":[0,0,0],"time":0.25})", R"("velocity":[0.5,0,0],"time":0.25})"}));
}

TEST(CameraManager, AMissingSourceOrBrainEndsTheOperation) {
    {
        SCOPED_TRACE("no Default, a destroyed preset");
        ShakeWorld w;
        w.manager.Default.Reset();
        // The shake list still has its entry for this preset, so index 0 is in range but leads to
        // a destroyed source.
        w.world.Destroy(w.presetA.GetObject());
        w.Frames(1, 0.01);
        w.manager.ShakeScreen({0.0f, 1.0f, 0.0f}, 0.5f, {}, engine::ImpulseShape::Bump);
        w.manager.ShakeScreen(0);
        w.Frames(5, 0.01);
        EXPECT_TRUE(Near(w.Sum(), engine::Vec3(0.0f)));
    }
    {
        SCOPED_TRACE("no brain in the scene: no events, priorities still set");
        CameraWorld w;
        w.world.DestroyImmediate(w.brainObject);
        w.manager.CameraPrioritySet("Far", 51);
        w.Frames(2);
        // Raising a camera needs no brain; only the choice of a live camera, and with it the
        // event, depends on one.
        EXPECT_EQ(w.Priorities(), (V{-1, -1, 51}));
        EXPECT_TRUE(w.cameraEvents.empty());
    }
}

}  // namespace
}  // namespace vek::game

/*
 * Checks that the camera types can be written in scene files. The fixture registers them with the
 * content registry, after which each test writes a YAML scene, loads it and looks at the result.
 * The good scene is followed through to a world step, so that loaded references, priorities and
 * offsets are seen to drive the brain. The bad scene must report its faulty fields and leave
 * nothing in the world.
 */
#include "engine/camera/camera.h"
#include "engine/content/content_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

class CameraTypesTest : public ContentTest {
protected:
    // Registration has to come before the first load, because the loader finds component types by
    // their registered name.
    CameraTypesTest() { RegisterCameraTypes(registry_); }
};

TEST_F(CameraTypesTest, CamerasBrainAndImpulseSourcesLoadFromAScene) {
    // Covers several ways to write a value: enums by name and by number, references by absolute
    // object path, and blends as nested mappings with a curve given as a list of keys.
    Write("scenes/Arena.yaml", R"(objects:
  - name: Player
  - name: Boss
    position: [0, 0, 10]
  - name: Cameras
    children:
      - name: Idle
        components:
          - type: FollowLookCamera
            priority: 50
            fieldOfView: 45
            follow: /Player
            lookAt: /Boss
            followOffset: [0, 3, -7]
            lookAtWeight: 1
      - name: Close
        components:
          - {type: OrbitCamera, priority: -1, target: /Boss, radius: 3, angle: 180, relativeToTarget: false}
      - name: Menu
        components:
          - {type: FixedCamera, priority: 0}
  - name: Main Camera
    components:
      - type: CameraBrain
        updateMethod: PerFrame
        blendUpdateMethod: 2
        defaultBlend: {style: Linear, time: 0.5}
        customBlends:
          - {from: "*", to: Close, blend: {style: Custom, time: 0.3, curve: [[0, 0], [1, 1]]}}
      - type: CameraImpulseSource
        impulseDefinition: {shape: Rumble, duration: 0.4}
        defaultVelocity: [0, 0.2, 0]
)");
    SceneBuild build = LoadScene(world_, assets_, "Arena");
    ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));
    Object* brainObject = world_.Find("Main Camera");
    auto* brain = brainObject->GetComponent<CameraBrain>();
    EXPECT_EQ(brain->updateMethod, CameraUpdateMethod::PerFrame);
    // Written as the number 2 in the scene.
    EXPECT_EQ(brain->blendUpdateMethod, CameraUpdateMethod::Late);
    ASSERT_EQ(brain->customBlends.size(), 1u);
    EXPECT_EQ(brain->customBlends[0].blend.style, CameraBlendStyle::Custom);
    auto* source = brainObject->GetComponent<CameraImpulseSource>();
    EXPECT_EQ(source->impulseDefinition.shape, ImpulseShape::Rumble);
    EXPECT_FLOAT_EQ(source->impulseDefinition.duration, 0.4f);
    // Looks the component up by its base class, which has to find the OrbitCamera on that object.
    EXPECT_EQ(world_.Find("Cameras/Close")->GetComponent<VirtualCamera>()->Priority(), -1);

    // The brain chooses its camera during a step. Idle wins with priority 50 against 0 and -1.
    world_.Step(0.1);
    ASSERT_NE(brain->LiveCamera(), nullptr);
    EXPECT_EQ(brain->LiveCamera()->GetObject().Name(), "Idle");
    EXPECT_FLOAT_EQ(brain->FieldOfView(), 45.0f);
    // The player is at the origin and the boss straight ahead on +z, so the follow offset applies
    // unturned.
    EXPECT_NEAR(glm::length(brainObject->GetTransform().Position() - Vec3(0, 3, -7)), 0.0f, 1e-4f);
}

TEST_F(CameraTypesTest, BadCameraSettingsAreErrorsAtTheirFields) {
    // Besides values out of range, this has fields that are missing: a custom style without its
    // curve, for the blend and the impulse alike, and a custom blend without `from`.
    Write("scenes/Bad.yaml", R"(objects:
  - name: Cam
    components:
      - {type: FixedCamera, fieldOfView: 200}
      - {type: OrbitCamera, radius: -1}
      - type: CameraBrain
        updateMethod: Sometimes
        defaultBlend: {style: Custom, time: -1}
        customBlends: [{to: Cam}]
      - type: CameraImpulseSource
        impulseDefinition: {shape: Custom, duration: -0.5}
)");
    const std::vector<std::string> errors = Strings(LoadScene(world_, assets_, "Bad").errors);
    // All eight fields must be reported by the one load, so reading has to go on after an error.
    for (const char* field : {"fieldOfView", "radius", "updateMethod", "defaultBlend.time", "defaultBlend.curve",
                              "customBlends[0].from", "impulseDefinition.duration", "impulseDefinition.customCurve"})
        EXPECT_THAT(errors, Contains(AllOf(HasSubstr("scenes/Bad.yaml:"), HasSubstr(field)))) << field;
    // A scene with errors adds no object, not even the one whose name was fine.
    EXPECT_EQ(world_.Find("Cam"), nullptr);
}

}  // namespace
}  // namespace vek::engine::test

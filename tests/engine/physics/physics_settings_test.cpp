/*
 * Loads small scene files to check how physics settings reach the world and how bad values are
 * reported. The fixture registers the physics types, then each test writes a scene, loads it and
 * looks at either the physics world or the list of errors. Error positions are part of what is
 * checked, so the layout of the written text matters.
 */
#include "engine/content/content_fixture.h"
#include "engine/physics/physics.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

class PhysicsSettingsTest : public ContentTest {
protected:
    // The types must be in the registry before a scene that names them is loaded.
    PhysicsSettingsTest() { RegisterPhysicsTypes(registry_); }

    /// A scene whose first object carries PhysicsSettings with `fields` (from line 5 on).
    void WriteScene(const std::string& fields, const std::string& more = "") {
        Write("scenes/Arena.yaml",
              "objects:\n  - name: Physics\n    components:\n      - type: PhysicsSettings\n" + fields + more);
    }
};

TEST_F(PhysicsSettingsTest, TheSceneSettingsNameLayersSetTheMatrixAndGravity) {
    WriteScene(
        "        layers: {Ground: 8, Body: 9, Bullet: 10}\n"
        "        ignore: [[Bullet, Bullet], [Body, Ground]]\n"
        "        gravity: [0, -20, 0]\n",
        "  - name: Floor\n    layer: 8\n    tag: Ground\n    components:\n"
        "      - {type: BoxCollider, size: [10, 1, 10], center: [0, -0.5, 0]}\n");
    SceneBuild build = LoadScene(world_, assets_, "Arena");
    ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));

    const PhysicsWorld& physics = Physics(world_);
    // Ground is bit 8 and Bullet bit 10, giving 256 + 1024 = 1280. An unknown name adds no bit and
    // does not spoil the rest of the mask.
    EXPECT_EQ(physics.LayerMask({"Ground", "Bullet", "Nope"}), (1u << 8) | (1u << 10));
    EXPECT_EQ(physics.Layers().IndexOf("Default"), 0);
    EXPECT_FALSE(physics.Layers().Collide(10, 10));
    // The file lists this pair as [Body, Ground], that is 9 and 8. Asking in the opposite order
    // shows that the matrix is symmetric.
    EXPECT_FALSE(physics.Layers().Collide(8, 9));
    // Pairs that are not listed under `ignore` keep colliding, including those with the built-in
    // layer 0.
    EXPECT_TRUE(physics.Layers().Collide(9, 10));
    EXPECT_TRUE(physics.Layers().Collide(0, 8));
    EXPECT_EQ(physics.Gravity(), Vec3(0.0f, -20.0f, 0.0f));
    // The floor is 1 high and centred at y = -0.5, so its top is at 0. The object gives its layer
    // as the number 8 and is found through the name Ground.
    auto hit = physics.Raycast({0.0f, 5.0f, 0.0f}, -kUp, 10.0f, physics.LayerMask({"Ground"}));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->Name(), "Floor");
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-4f);
}

TEST_F(PhysicsSettingsTest, BadSettingsAndShapesAreRefusedNamingTheField) {
    // Columns count from 1 and point at the value, not the key. In `        layers: {` eight
    // spaces, the key and a space take 16 columns, so the value starts at 17.
    struct Case {
        std::string fields;
        std::string where;  // "line:column: field"
        std::string message;
    } cases[] = {
        {"        layers: {Ground: 32}\n", "5:17: Physics/PhysicsSettings.layers",
         "layer 'Ground' has index 32, outside 0..31"},
        {"        layers: {Ground: 8, Floor: 8}\n", "5:17: Physics/PhysicsSettings.layers",
         "layers 'Floor' and 'Ground' share index 8"},
        {"        layers: {Default: 3}\n", "5:17: Physics/PhysicsSettings.layers", "layer 'Default' is index 0"},
        {"        layers: {Ground: 8}\n        ignore: [[Ground]]\n", "6:17: Physics/PhysicsSettings.ignore",
         "entry 0 must be a pair of layer names [A, B]"},
        {"        layers: {Ground: 8}\n        ignore: [[Ground, Default], [Ground, Wall]]\n",
         "6:17: Physics/PhysicsSettings.ignore", "entry 1 names unknown layer 'Wall'"},
        {"        ignore: Ground\n", "5:17: Physics/PhysicsSettings.ignore", "expected a list"},
        {"      - {type: Rigidbody, mass: 0}\n", "5:33: Physics/Rigidbody.mass", "must be finite and above 0"},
        {"      - {type: BoxCollider, size: [1, 0, 1]}\n", "5:35: Physics/BoxCollider.size",
         "every edge must be finite and above 0"},
        {"      - {type: SphereCollider, radius: -1}\n", "5:40: Physics/SphereCollider.radius",
         "must be finite and above 0"},
        {"      - {type: CapsuleCollider, height: -2, friction: -1}\n", "5:41: Physics/CapsuleCollider.height",
         "must be finite and at least 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // Every case writes the same file name, so each gets its own world and assets and sees
        // nothing loaded by the case before.
        World world;
        WriteScene(c.fields);
        Assets assets(root_, registry_);
        SceneBuild build = LoadScene(world, assets, "Arena");
        // A substring match ignores the file path in front of the position, and other errors may
        // stand beside the expected one. The capsule case has a bad friction as well, but only its
        // height is looked for.
        EXPECT_THAT(Strings(build.errors), testing::Contains(testing::HasSubstr(c.where + ": " + c.message)))
            << testing::PrintToString(Strings(build.errors));
    }
}

}  // namespace
}  // namespace vek::engine::test

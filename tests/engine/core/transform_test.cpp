/*
 * Checks the pose arithmetic and the tree rules of Transform: reparenting with and without keeping
 * the world pose, child lookup, refused cycles, direction setters and the active state inherited
 * from parents. The expected vectors fix the conventions: forward is +z at rest, and a positive
 * yaw turns it towards +x.
 */
#include "engine/core/core.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

// Compares with a tolerance because poses pass through rotations and come back with rounding
// errors. The same tolerance serves for positions, directions and angles in degrees.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, ReparentKeepingWorldPose) {
    World world;
    Transform& parent = world.CreateObject("P").GetTransform();
    parent.SetPosition({10, 0, 5});
    parent.SetEulerAngles({0, 90, 0});
    parent.SetLocalScale({2, 2, 2});
    Transform& t = world.CreateObject("T").GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 45, 0});

    // Keeping the world pose means new local values. The offset from the parent is (-9, 2, -2);
    // undoing its yaw and scale gives a local position of (1, 1, -4.5), and the local scale
    // becomes 0.5.
    ASSERT_TRUE(t.SetParent(&parent, true));
    ExpectVec(t.Position(), {1, 2, 3});
    ExpectVec(t.EulerAngles(), {0, 45, 0});
    ExpectVec(t.LossyScale(), {1, 1, 1});
    ExpectVec(t.Forward(), Vec3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));

    // Moving the parent carries the child.
    parent.SetPosition({11, 0, 5});
    ExpectVec(t.Position(), {2, 2, 3});
}

TEST(TransformTest, ReparentKeepingLocalValues) {
    World world;
    Transform& parent = world.CreateObject("P").GetTransform();
    parent.SetPosition({10, 0, 0});
    parent.SetEulerAngles({0, 90, 0});
    Transform& t = world.CreateObject("T").GetTransform();
    t.SetLocalPosition({0, 0, 1});
    // The local values stay, so the world position jumps from (0, 0, 1) to (11, 0, 0).
    t.SetParent(&parent, false);
    ExpectVec(t.LocalPosition(), {0, 0, 1});
    ExpectVec(t.Position(), {11, 0, 0});  // parent's forward is +x after a 90 degree yaw
}

TEST(TransformTest, ChildrenByIndexAndNameAndCyclesRefused) {
    World world;
    Transform& root = world.CreateObject("Root").GetTransform();
    Transform& a = world.CreateObject("A", &root).GetTransform();
    Transform& b = world.CreateObject("B", &root).GetTransform();
    Transform& deep = world.CreateObject("Deep", &b).GetTransform();
    EXPECT_EQ(root.ChildCount(), 2);
    EXPECT_EQ(root.GetChild(0), &a);
    EXPECT_EQ(root.GetChild(1), &b);
    EXPECT_EQ(root.GetChild(2), nullptr);
    EXPECT_EQ(root.Find("B"), &b);
    EXPECT_EQ(root.Find("Deep"), nullptr);  // Find looks at direct children only
    EXPECT_EQ(root.Find("B/Deep"), &deep);
    EXPECT_EQ(deep.Path(), "/Root/B/Deep");
    // The root would become its own ancestor, so the call reports false and leaves the tree
    // unchanged.
    EXPECT_FALSE(root.SetParent(&deep));
    EXPECT_EQ(root.Parent(), nullptr);
    a.SetParent(nullptr);
    EXPECT_EQ(root.ChildCount(), 1);
    // Removing A closes the gap, so B moves from index 1 to 0.
    EXPECT_EQ(b.GetSiblingIndex(), 0);
}

TEST(TransformTest, SetForwardFollowsConventionsAndIgnoresZero) {
    World world;
    Transform& t = world.CreateObject("T").GetTransform();
    t.SetForward({1, 0, 0});
    ExpectVec(t.EulerAngles(), {0, 90, 0});
    ExpectVec(t.Right(), {0, 0, -1});
    // A zero vector has no direction, so the earlier one stays.
    t.SetForward({0, 0, 0});
    ExpectVec(t.Forward(), {1, 0, 0});
    // The vector need not have unit length.
    t.SetForward({0, -1, 1});
    ExpectVec(t.EulerAngles(), {45, 0, 0});  // positive pitch looks down
}

TEST(TransformTest, DeactivatingAParentThroughReparenting) {
    World world;
    Object& inactive = world.CreateObject("Off");
    inactive.SetActive(false);
    Object& o = world.CreateObject("O");
    EXPECT_TRUE(o.ActiveInHierarchy());
    // The object's own SetActive is not called: the new parent alone switches it off, and
    // detaching switches it on again.
    o.GetTransform().SetParent(&inactive.GetTransform());
    EXPECT_FALSE(o.ActiveInHierarchy());
    o.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(o.ActiveInHierarchy());
}

}  // namespace
}  // namespace vek::engine

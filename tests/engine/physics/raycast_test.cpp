/*
 * Casts rays at small hand-placed scenes and checks which collider is reported and how far away it
 * is. The fixture supplies the world, the builders and the trigger log. Some tests query straight
 * after building, because an added collider can be hit without a step; others step first to let
 * bodies move or changed fields take effect. Expected distances follow from each collider's centre
 * and half its size.
 */
#include "physics_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

TEST(Raycast, ReportsTheClosestColliderWithItsObjectPointNormalAndDistance) {
    PhysicsFixture f;
    Object& wall = f.Make("Wall", {0.0f, 0.0f, 5.0f});
    BoxCollider& box = f.Box(wall, {2.0f, 2.0f, 2.0f});
    f.Box(f.Make("Behind", {0.0f, 0.0f, 9.0f}), {2.0f, 2.0f, 2.0f});

    // The wall's near face is at 5 - 1 = 4. The direction has length 3, yet the distance comes
    // back as 4 world units and not as a multiple of that length.
    auto hit = f.physics.Raycast({0.0f, 0.5f, 0.0f}, {0.0f, 0.0f, 3.0f}, 20.0f);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    EXPECT_EQ(hit->object, &wall);
    ExpectNear(hit->point, {0.0f, 0.5f, 4.0f});
    ExpectNear(hit->normal, {0.0f, 0.0f, -1.0f});
    EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
}

TEST(Raycast, SelectsLayersByMaskSkipsTriggersUnlessAskedAndStopsAtTheDistance) {
    // The trigger Zone on layer 8 spans z from 1.5 to 2.5, in front of the solid Wall on layer 9,
    // which starts at z = 4. Limits of 3.9 and 4.1 therefore fall on either side of the wall's
    // face. A zero distance or zero direction is a plain miss.
    struct Case {
        const char* name;
        uint32_t mask;
        QueryTriggers triggers;
        float maxDistance;
        Vec3 direction;
        const char* expected;  // object hit, or nullptr
    } cases[] = {
        {"all layers: the trigger is skipped", kAllLayers, QueryTriggers::Ignore, 20.0f, {0, 0, 1}, "Wall"},
        {"triggers asked for", kAllLayers, QueryTriggers::Collide, 20.0f, {0, 0, 1}, "Zone"},
        {"only the wall's layer", 1u << 9, QueryTriggers::Collide, 20.0f, {0, 0, 1}, "Wall"},
        {"only layer 8, triggers skipped", 1u << 8, QueryTriggers::Ignore, 20.0f, {0, 0, 1}, nullptr},
        {"no layer", 0u, QueryTriggers::Collide, 20.0f, {0, 0, 1}, nullptr},
        {"short of the wall", kAllLayers, QueryTriggers::Ignore, 3.9f, {0, 0, 1}, nullptr},
        {"just reaching it", kAllLayers, QueryTriggers::Ignore, 4.1f, {0, 0, 1}, "Wall"},
        {"no distance", kAllLayers, QueryTriggers::Ignore, 0.0f, {0, 0, 1}, nullptr},
        {"no direction", kAllLayers, QueryTriggers::Ignore, 20.0f, {0, 0, 0}, nullptr},
    };
    // One scene serves all the cases, since nothing is moved or stepped between the rays.
    PhysicsFixture f;
    f.Box(f.Make("Zone", {0.0f, 0.0f, 2.0f}, 8), {1.0f, 1.0f, 1.0f}, true);
    f.Box(f.Make("Wall", {0.0f, 0.0f, 5.0f}, 9), {2.0f, 2.0f, 2.0f});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = f.physics.Raycast({0.0f, 0.0f, 0.0f}, c.direction, c.maxDistance, c.mask, c.triggers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
        } else {
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->object->Name(), c.expected);
        }
    }
}

TEST(Raycast, FindsTheColliderOfABodyItHitsAndSkipsInactiveOnes) {
    PhysicsFixture f;
    Object& actor = f.Make("Actor", {0.0f, 10.0f, 0.0f});
    SphereCollider& feet = f.Sphere(actor, 0.3f);
    // Both colliders belong to one body: the sphere covers heights 9.7 to 10.3, and this box,
    // offset by 1.6, covers 11.4 to 11.8. A ray at either height can meet just one of them.
    auto box = std::make_unique<BoxCollider>();
    box->size = Vec3(0.4f);
    box->center = {0.0f, 1.6f, 0.0f};
    auto& head = static_cast<BoxCollider&>(actor.AddComponent(std::move(box)));
    Rigidbody& body = actor.AddComponent<Rigidbody>();
    body.useGravity = false;
    // Without gravity the body has to stay where it was put. Mixing up its origin with its centre
    // of mass would show as a shifted position.
    f.Steps(5);
    ExpectNear(actor.GetTransform().Position(), {0.0f, 10.0f, 0.0f}, 1e-5f);  // its centre of mass is not its origin

    const Vec3 origin{3.0f, 11.6f, 0.0f}, left{-1.0f, 0.0f, 0.0f};
    auto hit = f.physics.Raycast(origin, left, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &head);
    hit = f.physics.Raycast({3.0f, 10.0f, 0.0f}, left, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &feet);
    // The ray starts at x = 3 and meets the sphere at x = 0.3.
    EXPECT_NEAR(hit->distance, 2.7f, 1e-3f);

    // Disabling a collider takes effect at once, with no step between this call and the ray.
    head.SetEnabled(false);
    EXPECT_FALSE(f.physics.Raycast(origin, left, 10.0f).has_value());
    head.SetEnabled(true);
    actor.SetActive(false);
    // The ray is aimed at the sphere, which was never disabled itself, so the miss comes from the
    // inactive object.
    EXPECT_FALSE(f.physics.Raycast({3.0f, 10.0f, 0.0f}, left, 10.0f).has_value());
}

TEST(Raycast, FieldChangesOfAnEnabledColliderApplyFromTheNextStep) {
    PhysicsFixture f;
    Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f});
    f.Sphere(zone, 0.5f, true);
    f.Listen(zone);
    Object& actor = f.Make("Actor", {0.0f, 0.0f, 3.0f});
    BoxCollider& box = f.Box(actor, {1.0f, 1.0f, 1.0f});
    actor.AddComponent<Rigidbody>().useGravity = false;
    const Vec3 origin{0.0f, 0.0f, 10.0f}, back{0.0f, 0.0f, -1.0f};

    // The front face moves from 3 + 0.5 to 3 + 1.5. Seen from z = 10, that shortens the distance
    // from 6.5 to 5.5 once a step has run.
    box.size = {1.0f, 1.0f, 3.0f};
    EXPECT_NEAR(f.physics.Raycast(origin, back, 20.0f)->distance, 6.5f, 1e-3f) << "not before the step";
    f.Steps(1);
    EXPECT_NEAR(f.physics.Raycast(origin, back, 20.0f)->distance, 5.5f, 1e-3f);

    box.isTrigger = true;  // leaves the body's shape for a trigger of its own that follows the body
    box.center = {0.0f, 0.0f, -2.0f};
    f.Steps(1);
    // Both colliders are triggers by now, so a ray with the default trigger handling finds
    // nothing.
    EXPECT_FALSE(f.physics.Raycast(origin, back, 20.0f).has_value());
    auto hit = f.physics.Raycast(origin, back, 20.0f, kAllLayers, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &box);
    // The body is still at z = 3, so the offset puts the box's centre at z = 1 and its front face
    // at 2.5, which is 7.5 from the origin. The zone lies behind that face.
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    // The box now reaches back to z = -0.5 and overlaps the zone. Its earlier shapes ended at z =
    // 1.5 or further away, clear of the zone's radius of 0.5, so this is the single event logged.
    EXPECT_THAT(f.Take(), testing::ElementsAre("Zone enter Actor"));
}

}  // namespace
}  // namespace vek::engine::test

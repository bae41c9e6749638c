#include "physics_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Moves its object 0.1 units along x in every FixedUpdate, and logs the step.
class Mover : public Component {
public:
    explicit Mover(Log& log) : log_(log) {}
    void FixedUpdate() override {
        Transform& t = GetTransform();
        t.SetPosition(t.Position() + Vec3(0.1f, 0.0f, 0.0f));
        log_.push_back("fixed");
    }

private:
    Log& log_;
};

TEST(Triggers, AnOverlapEntersOnceForBothObjectsAfterTheStepAndExitsWhenItEnds) {
    PhysicsFixture f;
    Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f});
    f.Box(zone, {2.0f, 2.0f, 2.0f}, true);
    f.Listen(zone);
    Object& ball = f.Make("Ball", {-2.0f, 0.0f, 0.0f});
    f.Sphere(ball, 0.25f);
    ball.AddComponent<Mover>(f.log);
    f.Listen(ball);

    f.Steps(8);  // the ball's edge passes the zone's in the eighth FixedUpdate (x = -1.2)
    EXPECT_THAT(f.Take(), ElementsAre("fixed", "fixed", "fixed", "fixed", "fixed", "fixed", "fixed", "fixed",
                                      "Zone enter Ball", "Ball enter Zone"));
    f.Steps(24);  // inside
    EXPECT_EQ(f.Take(), Log(24, "fixed"));
    f.Steps(1);  // out at x = 1.3
    EXPECT_THAT(f.Take(), ElementsAre("fixed", "Zone exit Ball", "Ball exit Zone"));
    f.Steps(5);
    EXPECT_EQ(f.Take(), Log(5, "fixed"));
}

TEST(Triggers, OnlyPairsWithATriggerOfDifferentOwnersReport) {
    struct Case {
        const char* name;
        bool firstTrigger, secondTrigger;
        bool sameObject;  // both colliders on one object
        bool sameBody;    // the second collider on a child of the first's body
        bool reports;
    } cases[] = {
        {"trigger and solid", true, false, false, false, true}, {"two triggers", true, true, false, false, true},
        {"two solids", false, false, false, false, false},      {"one object", true, false, true, false, false},
        {"one body", true, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsFixture f;
        Object& a = f.Make("A", {0.0f, 0.0f, 0.0f});
        f.Sphere(a, 1.0f, c.firstTrigger);
        f.Listen(a);
        Object* second = &a;
        if (c.sameBody) {
            a.AddComponent<Rigidbody>().useGravity = false;
            second = &f.world.CreateObject("B", &a.GetTransform());
        } else if (!c.sameObject) {
            second = &f.Make("B", {0.5f, 0.0f, 0.0f});
            f.Listen(*second);
        }
        f.Sphere(*second, 1.0f, c.secondTrigger);
        f.Steps(2);
        EXPECT_EQ(!f.Take().empty(), c.reports);
    }
}

TEST(Triggers, AnInactiveColliderTakesPartInNothingAndEntersAgainWhenActive) {
    PhysicsFixture f;
    Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f});
    BoxCollider& box = f.Box(zone, {2.0f, 2.0f, 2.0f}, true);
    f.Listen(zone);
    Object& rock = f.Make("Rock", {0.5f, 0.0f, 0.0f});
    rock.SetActive(false);  // created inactive while overlapping
    f.Sphere(rock, 0.25f);
    f.Steps(2);
    EXPECT_THAT(f.Take(), IsEmpty());

    rock.SetActive(true);
    f.Steps(2);
    EXPECT_THAT(f.Take(), ElementsAre("Zone enter Rock"));
    EXPECT_EQ(f.physics.TriggerOverlapCount(), 1u);

    zone.SetActive(false);  // leaving ends the overlap without an exit
    f.Steps(2);
    EXPECT_EQ(f.physics.TriggerOverlapCount(), 0u);
    EXPECT_FALSE(f.physics.Raycast({0.0f, 5.0f, 0.0f}, -kUp, 10.0f, kAllLayers, QueryTriggers::Collide).has_value());
    zone.SetActive(true);
    f.Steps(2);
    EXPECT_THAT(f.Take(), ElementsAre("Zone enter Rock"));

    box.SetEnabled(false);
    f.Steps(1);
    box.SetEnabled(true);
    f.Steps(1);
    EXPECT_THAT(f.Take(), ElementsAre("Zone enter Rock"));

    f.world.Destroy(rock);  // gone at the end of the frame; nothing is heard of it meanwhile
    f.Steps(2);
    EXPECT_THAT(f.Take(), IsEmpty());
}

// Disables a collider when its object hears an enter.
class DisableOnEnter : public Component {
public:
    Collider* target = nullptr;
    void OnTriggerEnter(Collider&) override { target->SetEnabled(false); }
};

TEST(Triggers, AColliderDisabledDuringDeliveryHearsAndCausesNothingMore) {
    PhysicsFixture f;
    Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f});
    BoxCollider& box = f.Box(zone, {4.0f, 2.0f, 2.0f}, true);  // entered first: the lowest id
    f.Listen(zone);
    Object& a = f.Make("A", {-1.0f, 0.0f, 0.0f});
    f.Sphere(a, 0.25f);
    a.AddComponent<DisableOnEnter>().target = &box;
    f.Listen(a);
    Object& b = f.Make("B", {1.0f, 0.0f, 0.0f});
    f.Sphere(b, 0.25f);
    f.Listen(b);

    f.Steps(1);
    // (Zone, A) reaches Zone, then A's handler turns the zone off: A's log and (Zone, B) are skipped.
    EXPECT_THAT(f.Take(), ElementsAre("Zone enter A"));
    f.Steps(2);
    EXPECT_THAT(f.Take(), IsEmpty());
}

TEST(Triggers, TheLayerMatrixDecidesWhichLayersMeetAndItsChangesApplyToOngoingOverlaps) {
    struct Case {
        int zoneLayer, rockLayer;
        bool ignored;  // layers 8 and 9 do not meet
        bool enters;
    } cases[] = {{8, 9, false, true}, {8, 9, true, false}, {9, 8, true, false}, {8, 8, true, true}, {0, 9, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zoneLayer << " with " << c.rockLayer << (c.ignored ? ", 8-9 apart" : ""));
        PhysicsFixture f;
        LayerTable layers;
        layers.SetName(8, "Body");
        layers.SetName(9, "Weapon");
        layers.SetCollide(8, 9, !c.ignored);
        f.physics.SetLayers(layers);
        Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f}, c.zoneLayer);
        f.Sphere(zone, 1.0f, true);
        f.Listen(zone);
        Object& rock = f.Make("Rock", {0.5f, 0.0f, 0.0f}, c.rockLayer);
        f.Sphere(rock, 0.5f);
        f.Steps(2);
        EXPECT_EQ(f.Take().size(), c.enters ? 1u : 0u);
    }

    // Settings applied while colliders overlap: the pair ends, and starts again when allowed.
    PhysicsFixture f;
    Object& zone = f.Make("Zone", {0.0f, 0.0f, 0.0f}, 8);
    f.Sphere(zone, 1.0f, true);
    f.Listen(zone);
    Object& rock = f.Make("Rock", {0.5f, 0.0f, 0.0f}, 9);
    f.Sphere(rock, 0.5f);
    f.Steps(1);
    LayerTable layers;
    layers.SetCollide(8, 9, false);
    f.physics.SetLayers(layers);
    f.Steps(1);
    f.physics.SetLayers(LayerTable());
    f.Steps(1);
    rock.SetLayer(8);  // an object's layer change counts too
    f.physics.SetLayers(layers);
    f.Steps(1);
    rock.SetLayer(9);
    f.Steps(1);
    EXPECT_THAT(f.Take(), ElementsAre("Zone enter Rock", "Zone exit Rock", "Zone enter Rock", "Zone exit Rock"));
}

}  // namespace
}  // namespace vek::engine::test

namespace vek::engine::test {
namespace {

// Moving colliders of layers that do not meet themselves (shots) are kept apart from the rest
// of the broadphase: they must still meet every layer they are allowed to, rays included.
TEST(Triggers, MovingShotsOfLayersThatDoNotMeetThemselvesStillMeetEveryOtherLayer) {
    PhysicsFixture f;
    LayerTable layers;
    layers.SetCollide(10, 10, false);
    layers.SetCollide(11, 11, false);
    f.physics.SetLayers(layers);
    Object& wall = f.Make("Wall", {0.0f, 0.0f, 0.0f});
    f.Box(wall, {2.0f, 2.0f, 2.0f});
    Log moves;
    auto shot = [&](const char* name, float y, int layer) -> Object& {
        Object& o = f.Make(name, {-2.0f, y, 0.0f}, layer);
        f.Sphere(o, 0.25f, true);
        o.AddComponent<Mover>(moves);
        f.Listen(o);
        return o;
    };
    shot("A1", 0.0f, 10);
    Object& a2 = shot("A2", 0.3f, 10);  // overlaps A1, on A1's layer
    shot("B", -0.3f, 11);               // overlaps A1 only, on another shot layer

    f.Steps(1);
    EXPECT_THAT(f.Take(), ElementsAre("A1 enter B", "B enter A1"));
    f.Steps(7);  // their edges pass the wall's in the eighth step (x = -1.2)
    EXPECT_THAT(f.Take(), ElementsAre("A1 enter Wall", "A2 enter Wall", "B enter Wall"));

    const auto hit =
        f.physics.Raycast({-1.2f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, 10.0f, 1u << 10, QueryTriggers::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &a2);

    a2.SetActive(false);  // leaves without an exit, and enters again when back
    f.Steps(1);
    a2.SetActive(true);
    f.Steps(1);
    EXPECT_THAT(f.Take(), ElementsAre("A2 enter Wall"));
}

}  // namespace
}  // namespace vek::engine::test

// The thunder switch: the marker reaches the thunder manager through the game flow, whoever fires
// it, and ends without one.
#include "bullets_world.h"

#include "engine/bt/behavior_tree.h"
#include "engine/core/object.h"

#include <gtest/gtest.h>

namespace vek::game {
namespace {

using test::BulletsWorld;

TEST(ThunderSwitchMarker, SwitchesTheThunderManagersAIWhoeverFiresIt) {
    BulletsWorld e;
    test::Actor storm = e.w.f.AddActor("Storm", CharacterType::Enemy);
    auto& tree = storm.object->AddComponent<engine::BehaviorTree>();
    storm.sm->behaviorTree = &tree;
    e.w.f.AddSkill(storm, "Idle", 1.0f, true);
    e.w.f.Activate();
    e.w.game.ThunderManagerState = storm.sm;
    e.Frames(1);

    ThunderSwitchMarker marker;
    for (bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        marker.开启 = on;
        marker.Excute(e.p.object->GetTransform(), e.p.sm);  // the player's receiver: it still reaches the storm
        EXPECT_EQ(tree.Enabled(), on);
        EXPECT_EQ(storm.sm->AIOFF, !on);
        EXPECT_FALSE(e.p.sm->AIOFF);
    }

    marker.开启 = true;
    e.w.game.ThunderManagerState = {};
    marker.Excute(e.b.object->GetTransform(), e.b.sm);  // no thunder manager: nothing
    EXPECT_FALSE(tree.Enabled());
    e.w.game.ThunderManagerState = storm.sm;
    e.world.Destroy(e.w.game.GetObject());
    e.Frames(1);
    marker.Excute(e.b.object->GetTransform(), nullptr);  // no game flow: nothing
    EXPECT_FALSE(tree.Enabled());
}

}  // namespace
}  // namespace vek::game

// The two claim policies of scene-wide services, each world with its own slots.
#include "engine/core/service.h"

#include <gtest/gtest.h>

namespace vek::engine {
namespace {

// Claims the slot on waking and gives it up on destruction. Instances that claimed nothing call
// ReleaseService as well, so releasing must leave another holder's slot alone. The this-> is
// needed because the base class depends on the template parameter.
template <ServiceClaim Claim>
class TestService : public Component, public Service<TestService<Claim>, Claim> {
public:
    bool claimed = false;

protected:
    void Awake() override { claimed = this->ClaimService(); }
    void OnDestroy() override { this->ReleaseService(); }
};

using FirstService = TestService<ServiceClaim::IfEmpty>;
using SurvivorService = TestService<ServiceClaim::Survivor>;

template <typename S>
S& Make(World& world, const char* name) {
    return world.CreateObject(name).AddComponent<S>();
}

TEST(Service, IfEmptyTheFirstClaimsAndASecondClaimsNothing) {
    World world;
    EXPECT_EQ(FirstService::Instance(world), nullptr);
    FirstService& first = Make<FirstService>(world, "A");
    FirstService& second = Make<FirstService>(world, "B");
    EXPECT_TRUE(first.claimed);
    EXPECT_FALSE(second.claimed);
    EXPECT_EQ(FirstService::Instance(world), &first);
    EXPECT_FALSE(second.GetObject().Destroying()) << "the second stays, as a plain component";

    // The second goes first, while the holder is still there, to show that its ReleaseService does
    // not empty a slot it does not own.
    world.DestroyImmediate(second.GetObject());
    EXPECT_EQ(FirstService::Instance(world), &first) << "destroying another one leaves the holder";
    world.DestroyImmediate(first.GetObject());
    EXPECT_EQ(FirstService::Instance(world), nullptr);
}

TEST(Service, IfEmptyAHolderBeingDestroyedLeavesTheSlotToANewOne) {
    World world;
    FirstService& first = Make<FirstService>(world, "A");
    FirstService& waiting = Make<FirstService>(world, "B");
    world.Destroy(first.GetObject());  // goes at the end of the frame
    // The first is still alive here but marked as destroying, which is enough for a newcomer to
    // take the slot. Its own OnDestroy runs later, in the step below.
    FirstService& next = Make<FirstService>(world, "C");
    EXPECT_EQ(FirstService::Instance(world), &next);
    world.Step(0.02);
    EXPECT_EQ(FirstService::Instance(world), &next) << "the old holder's end does not empty the new one's slot";
    // Claiming happens only in Awake, so a component that lost then does not move up when the slot
    // becomes free.
    EXPECT_FALSE(waiting.claimed);
}

TEST(Service, SurvivorTheFirstLivesThroughSceneLoadsAndALaterCopyDestroysItself) {
    World world;
    world.SetSceneLoader([](World& w, const std::string&) {
        Make<SurvivorService>(w, "Audio");  // every scene brings its own copy
        return true;
    });
    ASSERT_TRUE(world.LoadSceneNow("Vek"));
    SurvivorService* first = SurvivorService::Instance(world);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->claimed);

    // Each load makes another copy, which must neither replace the first in the slot nor outlast
    // the frame. One root left after the step proves both that the first survived the load and
    // that the copy is gone.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(world.LoadSceneNow("Vek"));
        EXPECT_EQ(SurvivorService::Instance(world), first);
        world.Step(0.02);  // the copy goes at the end of the frame
        ASSERT_EQ(world.Roots().size(), 1u);
        EXPECT_EQ(world.Roots().front(), &first->GetObject());
    }
}

TEST(Service, EachWorldHasItsOwnSlots) {
    World a, b;
    FirstService& inA = Make<FirstService>(a, "A");
    FirstService& inB = Make<FirstService>(b, "B");
    SurvivorService& survivorB = Make<SurvivorService>(b, "S");
    EXPECT_TRUE(inB.claimed);
    EXPECT_EQ(FirstService::Instance(a), &inA);
    EXPECT_EQ(FirstService::Instance(b), &inB);
    // Slots are separate per service type as well as per world.
    EXPECT_EQ(SurvivorService::Instance(a), nullptr);
    EXPECT_EQ(SurvivorService::Instance(b), &survivorB);
}

}  // namespace
}  // namespace vek::engine

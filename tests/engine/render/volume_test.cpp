// The post-processing volume stack: override flags, weight, priority, local shapes with their
// blend distance, clamped ranges; and the volume track that animates a volume from a sequence.
#include "engine/render/volume.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/volume_track.h"
#include "engine/sequencer/sequence_player.h"

#include <gtest/gtest.h>

#include <memory>

namespace vek::engine {
namespace {

// One parameter of each kind used here, so a single blend shows how switches, numbers, clamped
// numbers, colours and textures behave. The defaults are easy to tell from what AddTo writes, so
// reading one back means that nothing was blended in.
struct TestSettings final : VolumeComponentOf<TestSettings> {
    BoolParameter on{false};
    FloatParameter amount{1.0f};
    ClampedFloatParameter size{0.0f, 0.0f, 5.0f};
    ColorParameter tint{Vec4(1.0f)};
    TextureParameter mask;
    TestSettings() { Parameters({&on, &amount, &size, &tint, &mask}); }
};

// No test puts this kind in a profile, so the stack must still answer for it with the default 3.
struct OtherSettings final : VolumeComponentOf<OtherSettings> {
    FloatParameter value{3.0f};
    OtherSettings() { Parameters({&value}); }
};

class VolumeStackTest : public ::testing::Test {
protected:
    /// A volume with TestSettings whose parameters all override: on, amount, size, tint.
    Volume& Add(float amount, float weight = 1.0f, float priority = 0.0f) {
        return AddTo(world_, amount, weight, priority);
    }
    // Takes the world as an argument so that a test can try several weights in fresh worlds
    // without the volumes adding up.
    Volume& AddTo(World& world, float amount, float weight, float priority) {
        Object& o = world.CreateObject("Volume");
        Volume& v = o.AddComponent<Volume>();
        v.weight = weight;
        v.priority = priority;
        auto s = std::make_unique<TestSettings>();
        // Without the flag the values set below would be ignored, as the test with the overrides
        // off shows.
        for (size_t i = 0; i < s->ParameterCount(); ++i) s->Parameter(i).overrideState = true;
        s->on.value = true;
        s->amount.value = amount;
        s->size.value = 4.0f;
        s->tint.value = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
        s->mask.value = AssetRef<RenderTexture>("rt.yaml", texture_);
        v.profile.push_back(std::move(s));
        return v;
    }
    static TestSettings& Settings(Volume& v) { return static_cast<TestSettings&>(*v.profile.front()); }

    const TestSettings& Blend(Vec3 camera = Vec3(0.0f)) { return BlendIn(world_, camera); }
    // The result refers to the stack shared by the whole test, so read it before blending again: a
    // later Update may change it.
    const TestSettings& BlendIn(World& world, Vec3 camera = Vec3(0.0f)) {
        stack_.Update(world.System<Volumes>(), camera);
        return stack_.Get<TestSettings>();
    }

    World world_;
    VolumeStack stack_;
    std::shared_ptr<RenderTexture> texture_ = std::make_shared<RenderTexture>(RenderTexture{"Mask"});
};

TEST_F(VolumeStackTest, WithoutVolumesEveryKindReadsItsDefaults) {
    const TestSettings& s = Blend();
    EXPECT_FALSE(s.on.value);
    EXPECT_FALSE(s.on.overrideState);
    EXPECT_FLOAT_EQ(s.amount.value, 1.0f);
    EXPECT_EQ(s.mask.Get(), nullptr);
    EXPECT_FLOAT_EQ(stack_.Get<OtherSettings>().value.value, 3.0f);
}

TEST_F(VolumeStackTest, WeightScalesTheBlendAndZeroLeavesTheDefaults) {
    // Expected values start from the defaults: at weight 0.5 the amount is 1 + 0.5 * (5 - 1) = 3
    // and the red, green and blue of the tint are 1 + 0.5 * (0 - 1) = 0.5. Alpha is 1 at both
    // ends.
    struct Case {
        float weight;
        bool on;
        float amount;
        Vec4 tint;
        bool masked;
    } cases[] = {
        {1.0f, true, 5.0f, {0, 0, 0, 1}, true},
        {0.5f, true, 3.0f, {0.5f, 0.5f, 0.5f, 1}, true},  // bools and textures switch at any weight above 0
        {0.0f, false, 1.0f, {1, 1, 1, 1}, false},
        {-2.0f, false, 1.0f, {1, 1, 1, 1}, false},  // clamped to 0
        {3.0f, true, 5.0f, {0, 0, 0, 1}, true},     // clamped to 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weight);
        // The world is new but the stack is reused, so the rows without weight also show that
        // nothing stays behind from earlier rows.
        World world;
        AddTo(world, 5.0f, c.weight, 0.0f);
        const TestSettings& s = BlendIn(world);
        EXPECT_EQ(s.on.value, c.on);
        EXPECT_FLOAT_EQ(s.amount.value, c.amount);
        EXPECT_FLOAT_EQ(s.tint.value.r, c.tint.r);
        EXPECT_EQ(s.mask.Get() != nullptr, c.masked);
        EXPECT_EQ(s.on.overrideState, c.on);
    }
}

TEST_F(VolumeStackTest, ParametersWithTheirOverrideOffTakeNoPart) {
    Volume& v = Add(5.0f);
    Settings(v).on.overrideState = false;
    Settings(v).amount.overrideState = false;
    Settings(v).mask.overrideState = false;
    const TestSettings& s = Blend();
    EXPECT_FALSE(s.on.value);
    EXPECT_FALSE(s.on.overrideState);
    EXPECT_FLOAT_EQ(s.amount.value, 1.0f);
    EXPECT_EQ(s.mask.Get(), nullptr);
    EXPECT_FLOAT_EQ(s.size.Value(), 4.0f);  // the others still blend
    EXPECT_TRUE(s.size.overrideState);
}

TEST_F(VolumeStackTest, HigherPriorityBlendsLastWhateverTheOrderOfEnabling) {
    // The higher priority is added first, because blending in order of creation would then end at
    // 2 instead of 9.
    Add(9.0f, 1.0f, 10.0f);
    Add(2.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(Blend().amount.value, 9.0f);
    // It blends from the result of the lower priorities, not from the default: 9 + 0.5 * (6 - 9) =
    // 7.5, where starting at 1 would give 3.5.
    Add(6.0f, 0.5f, 20.0f);  // half way from 9 to 6
    EXPECT_FLOAT_EQ(Blend().amount.value, 7.5f);
}

TEST_F(VolumeStackTest, ClampedFloatsCountAsTheNearestBoundOfTheirRange) {
    Volume& v = Add(1.0f);
    Settings(v).size.value = 7.0f;
    EXPECT_FLOAT_EQ(Blend().size.Value(), 5.0f);
    // The bound is applied before the blend: 0 + 0.5 * (5 - 0) = 2.5, while blending the raw 7
    // would give 3.5.
    v.weight = 0.5f;  // half way from the default 0 to the clamped 5
    EXPECT_FLOAT_EQ(Blend().size.Value(), 2.5f);
    Settings(v).size.value = -3.0f;
    v.weight = 1.0f;
    EXPECT_FLOAT_EQ(Blend().size.Value(), 0.0f);
}

TEST_F(VolumeStackTest, LocalShapesApplyInsideAndFadeOverTheirBlendDistance) {
    // Outside the shape the weight falls linearly over blendDistance: 1 unit out of 2 leaves 0.5,
    // so the amount is 1 + 0.5 * (5 - 1) = 3. The turned box reaches 4 along x and 2 along z from
    // its centre. Unturned, it would hold the camera at z = 3 and give 5, and end 3 units short of
    // x = 5 and give 1, so the last two rows catch a lost rotation.
    struct Case {
        VolumeShape shape;
        Vec3 camera;
        float amount;  // blended towards 5 from the default 1
    } cases[] = {
        {VolumeShape::Sphere, {0, 0, 1}, 5.0f},     // inside the radius 2
        {VolumeShape::Sphere, {0, 0, 3}, 3.0f},     // 1 of 2 units into the fade
        {VolumeShape::Sphere, {0, 0, 4.5f}, 1.0f},  // beyond it
        {VolumeShape::Box, {1.9f, 0, 0}, 5.0f},     // inside the turned box (4 along z, 8 along x)
        {VolumeShape::Box, {0, 0, 3}, 3.0f},        // 1 unit outside its 4-unit edge
        {VolumeShape::Box, {5, 0, 0}, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " " << c.camera.x << "," << c.camera.z);
        World world;
        Object& o = world.CreateObject("Local");
        o.GetTransform().SetEulerAngles({0, 90, 0});  // the box's x edge (4) runs along world z
        Volume& v = o.AddComponent<Volume>();
        v.isGlobal = false;
        v.shape = c.shape;
        v.radius = 2.0f;
        v.size = {4.0f, 4.0f, 8.0f};
        v.blendDistance = 2.0f;
        auto s = std::make_unique<TestSettings>();
        // This replaces the whole parameter, flag included, so the flag must be set afterwards.
        s->amount = FloatParameter(5.0f);
        s->amount.overrideState = true;
        v.profile.push_back(std::move(s));
        VolumeStack stack;
        stack.Update(world.System<Volumes>(), c.camera);
        EXPECT_NEAR(stack.Get<TestSettings>().amount.value, c.amount, 1e-4f);
    }
}

TEST_F(VolumeStackTest, DisabledVolumesAreLeftOutAndTheStackRebuildsEachUpdate) {
    Volume& v = Add(5.0f);
    EXPECT_FLOAT_EQ(Blend().amount.value, 5.0f);
    v.SetEnabled(false);
    EXPECT_FLOAT_EQ(Blend().amount.value, 1.0f);
    EXPECT_FALSE(Blend().amount.overrideState);
}

// The expected weight is (1 - scale) / (1 - fullBelow), held at 1 below that: at 0.8 it is 0.2 /
// 0.4 = 0.5. A scale of 0 gives 0, so a stopped world does not count as slow motion.
TEST(SlowMotionVolume, WeighsItsVolumeByHowFarTheTimeScaleIsBelowOne) {
    struct Case {
        float scale, weight;
    } cases[] = {{1.0f, 0.0f}, {0.8f, 0.5f}, {0.6f, 1.0f}, {0.3f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        World world;
        Object& o = world.CreateObject("Edge");
        Volume& v = o.AddComponent<Volume>();
        // A weight that no row expects, so even a result of 0 has to be written by the component.
        v.weight = 0.7f;
        o.AddComponent<SlowMotionVolume>().fullBelow = 0.6f;
        world.GetTime().SetTimeScale(c.scale);
        world.Step(1.0 / 60.0);
        EXPECT_NEAR(v.weight, c.weight, 1e-4f);
    }
}

TEST(VolumeTrack, AnimatesTheBoundVolumesWeightAndPutsItBackWhenTheClipStops) {
    World world;
    Object& target = world.CreateObject("Flash");
    Volume& volume = target.AddComponent<Volume>();
    volume.weight = 0.0f;
    Object& actor = world.CreateObject("Actor");
    auto& player = actor.AddComponent<SequencePlayer>();
    player.updateMode = UpdateMode::Manual;

    SequenceAsset sequence;
    sequence.name = "Finish";
    sequence.duration = 1.0;
    auto track = std::make_unique<VolumeTrack>();
    track->name = "Flash";
    track->binding = "/Flash";
    auto clip = std::make_unique<VolumeClip>();
    // The curve runs over the fraction of the clip, not over seconds: at 0.3 the clip is (0.3 -
    // 0.2) / 0.4 = 0.25 through, which gives 0.75.
    clip->weight = Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f);
    track->clips.push_back({0.2, 0.4, "flash", std::move(clip)});
    sequence.tracks.push_back(std::move(track));

    player.SetSequence(&sequence);
    player.Play();
    player.SetTime(0.1);
    player.Evaluate();
    EXPECT_FLOAT_EQ(volume.weight, 0.0f);  // the stop reported at the start changed nothing
    player.SetTime(0.3);
    player.Evaluate();
    EXPECT_NEAR(volume.weight, 0.75f, 1e-4f);
    player.SetTime(0.5);
    player.Evaluate();
    EXPECT_NEAR(volume.weight, 0.25f, 1e-4f);
    // The clip ended at 0.6, so the weight it found at its start, 0, comes back.
    player.SetTime(0.7);
    player.Evaluate();
    EXPECT_FLOAT_EQ(volume.weight, 0.0f);

    volume.weight = 0.3f;  // stopping mid-clip restores what the clip found
    // Going back into the clip starts it again, and it notes the weight anew: 0.3 this time. Half
    // way through, the curve gives 0.5.
    player.SetTime(0.4);
    player.Evaluate();
    EXPECT_NEAR(volume.weight, 0.5f, 1e-4f);
    player.Stop();
    EXPECT_FLOAT_EQ(volume.weight, 0.3f);
}

}  // namespace
}  // namespace vek::engine

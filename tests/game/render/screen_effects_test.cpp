// The screen-effect features against a recording render context (no GPU): which shader each looks
// up, its error lines, when its pass runs, the parameter names and values it sends, the commands
// it records.
#include "game/render/screen_effects.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using engine::CommandBuffer;
using engine::RenderTargetId;
using Kind = RenderTargetId::Kind;

struct Shaders final : engine::ShaderLookup {
    // The transparent comparator lets `contains` take a string_view without building a string
    // first.
    std::set<std::string, std::less<>> names;
    bool Has(std::string_view name) const override { return names.contains(name); }
};

/// Records every executed buffer; blends the volumes of its world like the renderer.
class RecordingContext final : public engine::RenderContext {
public:
    explicit RecordingContext(engine::World& world) : world_(world) {
        // The copy checks expect temporaries of this size, and the projection uses the same aspect
        // ratio. Tests may change the camera between runs.
        camera.width = 960;
        camera.height = 540;
        camera.projection = glm::perspective(glm::radians(50.0f), 960.0f / 540.0f, 0.1f, 200.0f);
    }
    const engine::CameraFrame& Camera() const override { return camera; }
    engine::VolumeStack& Stack() override { return stack; }
    engine::Log& GetLog() override { return world_.GetLog(); }
    CommandBuffer& GetCommandBuffer(std::string_view name) override {
        // There is one buffer for all passes, so a pass must release it before the next takes it.
        // A pass that forgets shows up here at the next request, or in a test that reads `taken`
        // after the run.
        EXPECT_FALSE(taken) << "a buffer taken twice without release";
        taken = true;
        buffer.Reset(name);
        return buffer;
    }
    // Names pile up over all runs, while the commands are those of the last executed buffer only.
    // A run that executes nothing leaves the older commands in place, so check `executed` before
    // reading them. The commands are copied because the buffer is reset for the next pass.
    void Execute(CommandBuffer& b) override { executed.push_back(b.Name()), commands = b.Commands(); }
    void Release(CommandBuffer&) override { taken = false; }

    /// Queues and runs every pass of `feature` for one camera frame.
    void Run(engine::RenderFeature& feature) {
        // The stack is blended first because the features' settings are taken from it; a change to
        // a volume therefore takes effect at the next Run.
        stack.Update(world_.System<engine::Volumes>(), camera.position);
        engine::RenderPassQueue queue;
        feature.AddRenderPasses(queue, camera);
        // The queue lives for this one call and holds plain pointers to the passes, so the feature
        // must outlive the loop.
        for (engine::RenderPass* p : queue.Passes()) {
            p->OnCameraSetup(camera);
            p->Execute(*this);
        }
    }

    engine::CameraFrame camera;
    engine::VolumeStack stack;
    CommandBuffer buffer;
    bool taken = false;
    std::vector<std::string> executed;
    std::vector<CommandBuffer::Command> commands;

private:
    // Source of both the volumes that are blended and the log, so it must outlive the context.
    engine::World& world_;
};

// One row for each effect that follows the common pattern of an `enable` switch, a named shader
// and a copy through a temporary. Outlint has no such switch and is tested on its own.
struct Effect {
    const char* name;
    // Returns a new feature that the caller owns; the tests wrap it in a unique_ptr at once.
    engine::RenderFeature* (*make)();
    const char* shader;
    const char* tag;
    const char* temporary;
    void (*activate)(engine::Volume&);  // adds the settings, switched on
};

// Each instantiation is a plain function, so its address fits the `make` field of the table.
template <typename F>
engine::RenderFeature* Make() {
    return new F();
}

// The reference is to the heap object, not to the slot in the profile, so it stays good when
// further settings are added to the same volume. The cast is exact because the last entry has just
// been created as P.
template <typename P>
P& AddSettings(engine::Volume& v) {
    v.profile.push_back(std::make_unique<P>());
    return static_cast<P&>(*v.profile.back());
}

// The order counts: the Outlint test takes the InvRender row by index 1. Two rows share the
// temporary name "Special", so the tag and the shader tell those effects apart. The lambdas
// capture nothing, which lets them convert to the function pointer in `activate`.
const Effect kEffects[] = {
    {"EdgeEffectRender", Make<EdgeEffectRender>, "Vek/Edge2", "Render EdgeEffect", "EdgeEffect",
     [](engine::Volume& v) {
         auto& s = AddSettings<EdgeEffectProperty>(v);
         // A value of true is not enough: without the override flag set on the next line the
         // blended settings keep their default, which is off.
         s.enable = engine::BoolParameter(true);
         s.enable.overrideState = true;
     }},
    {"InvRender", Make<InvRender>, "Inv", "Render f3", "f3",
     [](engine::Volume& v) {
         auto& s = AddSettings<InvProperty>(v);
         s.enable = engine::BoolParameter(true);
         s.enable.overrideState = true;
     }},
    {"OutlineRender_qrz", Make<OutlineRender_qrz>, "Shader Graphs/Outline_qrz", "Outline Special", "Special",
     [](engine::Volume& v) {
         auto& s = AddSettings<OutlineProperty_qrz>(v);
         s.enable = engine::BoolParameter(true);
         s.enable.overrideState = true;
     }},
    {"SpecialRender", Make<SpecialRender>, "f2", "Render Special", "Special",
     [](engine::Volume& v) {
         auto& s = AddSettings<SpecialProperty>(v);
         s.enable = engine::BoolParameter(true);
         s.enable.overrideState = true;
     }},
};

// Collects the log of the fixture's world so that tests can compare whole lines, level included,
// in the order they were written.
class ScreenEffectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink_ = world_.GetLog().AddSink([this](engine::LogLevel level, std::string_view message) {
            lines_.push_back(std::string(level == engine::LogLevel::Error ? "error: " : "other: ") +
                             std::string(message));
        });
    }
    // The sink writes to `lines_`, which is destroyed before `world_` because it is declared after
    // it. Removing the sink here keeps a late message from reaching a dead vector.
    void TearDown() override { world_.GetLog().RemoveSink(sink_); }

    engine::Volume& AddVolume() { return world_.CreateObject("Volume").AddComponent<engine::Volume>(); }

    // Expects the three steps of a screen effect: take a temporary, copy the camera image into it
    // unchanged, then draw it through the material to `destination`. The detour is needed because
    // a shader cannot dependably sample the target it is drawing to. The temporary's name is
    // looked up in the context's buffer, so call this before another pass resets it.
    void ExpectCopyThrough(const RecordingContext& c, const char* temporary, RenderTargetId::Kind destination) {
        ASSERT_EQ(c.commands.size(), 3u);
        const auto& get = c.commands[0];
        EXPECT_EQ(get.kind, CommandBuffer::Command::Kind::GetTemporary);
        EXPECT_EQ(c.buffer.TemporaryName(get.destination.index), temporary);
        EXPECT_EQ(get.desc.width, 960);
        EXPECT_EQ(get.desc.height, 540);
        EXPECT_EQ(c.commands[1].source.kind, Kind::Camera);
        EXPECT_EQ(c.commands[1].destination.kind, Kind::Temporary);
        EXPECT_EQ(c.commands[1].material, nullptr);
        EXPECT_EQ(c.commands[2].source.kind, Kind::Temporary);
        EXPECT_EQ(c.commands[2].destination.kind, destination);
        EXPECT_NE(c.commands[2].material, nullptr);
        EXPECT_EQ(c.commands[2].pass, 0);
    }

    engine::World world_;
    int sink_ = 0;
    std::vector<std::string> lines_;  // the world's log, as "level: message"
};

TEST_F(ScreenEffectsTest, EachEffectRunsOnlyWhileItsSettingsAreEnabled) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        // Each effect gets its own world, so a volume added for one row cannot switch on or blend
        // into the next.
        engine::World world;
        std::unique_ptr<engine::RenderFeature> feature(e.make());
        Shaders shaders;
        shaders.names = {e.shader};
        feature->Create(shaders, world.GetLog());
        RecordingContext c(world);
        c.Run(*feature);  // no volume: the defaults are off
        EXPECT_TRUE(c.executed.empty());
        engine::Volume& v = world.CreateObject("Volume").AddComponent<engine::Volume>();
        e.activate(v);
        v.weight = 0.0f;  // present but weightless: still off
        c.Run(*feature);
        EXPECT_TRUE(c.executed.empty());
        v.weight = 1.0f;
        c.Run(*feature);
        ASSERT_EQ(c.executed.size(), 1u);
        EXPECT_EQ(c.executed[0], e.tag);
        ExpectCopyThrough(c, e.temporary, Kind::Camera);
        EXPECT_EQ(c.commands[2].material->shader, e.shader);
        EXPECT_FALSE(c.taken);
        // `enable` is parameter 0 in all four settings types, which lets one line serve every row.
        // Its value stays true; only the flag changes.
        static_cast<engine::BoolParameter&>(v.profile[0]->Parameter(0)).overrideState = false;  // enable's override off
        c.Run(*feature);
        // The count still includes the earlier run, so 1 means that this last run added nothing.
        EXPECT_EQ(c.executed.size(), 1u);
    }
}

TEST_F(ScreenEffectsTest, AMissingShaderLogsOnceAtCreationAndAtEveryExecutionAndDrawsNothing) {
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        // All rows share the fixture's world and its log, so the lines of the previous effect have
        // to go first.
        lines_.clear();
        std::unique_ptr<engine::RenderFeature> feature(e.make());
        // The empty lookup is a temporary that is gone after this statement, so a feature may use
        // it only during Create.
        feature->Create(Shaders{}, world_.GetLog());
        EXPECT_EQ(lines_, std::vector<std::string>{"error: Shader not found."});
        RecordingContext c(world_);
        // The world has no volume, so the effect is switched off, and yet each run must log its
        // error: the material is checked before the switch. Two runs after one creation give three
        // lines.
        c.Run(*feature);
        c.Run(*feature);
        EXPECT_EQ(lines_, (std::vector<std::string>{"error: Shader not found.", "error: Material not created.",
                                                    "error: Material not created."}));
        EXPECT_TRUE(c.executed.empty());
    }
}

// One volume carries the settings of all four effects, and each feature has to pick out its own
// type.
TEST_F(ScreenEffectsTest, ParametersReachTheMaterialUnderTheirShaderNamesClampedToTheirRanges) {
    engine::Volume& v = AddVolume();
    auto& inv = AddSettings<InvProperty>(v);
    inv.enable = engine::BoolParameter(true);
    inv.enable.overrideState = true;
    inv.Intensity = engine::FloatParameter(0.25f);
    inv.Intensity.overrideState = true;
    auto& outline = AddSettings<OutlineProperty_qrz>(v);
    // Copies the value and the override flag together, so `inv.enable` must be complete before
    // this line.
    outline.enable = inv.enable;
    // Only `value` is assigned, here and for the other ranged parameters, because assigning a
    // whole new parameter would replace the range along with it.
    outline.DepthThreshold.value = 0.5f;  // above its range: 0.01
    outline.DepthThreshold.overrideState = true;
    outline.DepthMultiplier.value = 30.0f;
    outline.DepthMultiplier.overrideState = true;
    auto& special = AddSettings<SpecialProperty>(v);
    special.enable = inv.enable;
    special.黑色描边偏移 = engine::Vector2Parameter(engine::Vec2(2.0f, -1.0f));
    special.黑色描边偏移.overrideState = true;
    auto& edge = AddSettings<EdgeEffectProperty>(v);
    edge.enable = inv.enable;
    edge.Size黑.value = 7.0f;
    edge.Size黑.overrideState = true;

    Shaders shaders;
    shaders.names = {"Vek/Edge2", "Inv", "Shader Graphs/Outline_qrz", "f2"};
    RecordingContext c(world_);
    // Takes an rvalue so that a feature can be made in the call. The recorded command only points
    // at the material, so it is copied while the feature is still alive. Index 2 is the final draw
    // with the material.
    auto run = [&](engine::RenderFeature&& f) {
        f.Create(shaders, world_.GetLog());
        c.Run(f);
        return *c.commands.at(2).material;  // a copy outlives the feature
    };
    const engine::Material invM = run(InvRender());
    EXPECT_FLOAT_EQ(invM.GetFloat("_Intensity"), 0.25f);
    // Tells a texture slot that was sent as none from one that was never sent.
    EXPECT_TRUE(invM.HasTexture("_RTB"));
    EXPECT_EQ(invM.GetTexture("_RTB"), "");  // none
    const engine::Material outlineM = run(OutlineRender_qrz());
    // Not overridden above, so this is the default; it does not follow the camera's width of 960.
    // `_Scale` and `_NormalThreshold` are defaults too.
    EXPECT_FLOAT_EQ(outlineM.GetFloat("_Resolution"), 1920.0f);
    EXPECT_FLOAT_EQ(outlineM.GetFloat("_Scale"), 1.0f);
    EXPECT_FLOAT_EQ(outlineM.GetFloat("_DepthThreshold"), 0.01f);
    EXPECT_FLOAT_EQ(outlineM.GetFloat("_NormalThreshold"), 0.0f);
    EXPECT_FLOAT_EQ(outlineM.GetFloat("_DepthMultiplier"), 30.0f);
    const engine::Material specialM = run(SpecialRender());
    // The two components are widened to four with zeros, and the property is looked up by exactly
    // this spelling.
    EXPECT_EQ(specialM.GetVector("_BlackOffsset"), engine::Vec4(2.0f, -1.0f, 0.0f, 0.0f));
    const engine::Material edgeM = run(EdgeEffectRender());
    // The 7 set above is cut to the upper end of the range, 5.
    EXPECT_FLOAT_EQ(edgeM.GetFloat("_Size"), 5.0f);
}

TEST_F(ScreenEffectsTest, TheEdgeEffectDrawsIntoItsRenderTextureWhenOneIsSetAndLeavesTheScreen) {
    engine::Volume& v = AddVolume();
    auto& edge = AddSettings<EdgeEffectProperty>(v);
    edge.enable = engine::BoolParameter(true);
    edge.enable.overrideState = true;
    auto black = std::make_shared<engine::RenderTexture>(engine::RenderTexture{"EdgeBlack"});
    edge.RT黑.value = engine::AssetRef<engine::RenderTexture>("rt.yaml", black);
    edge.RT黑.overrideState = true;
    Shaders shaders;
    shaders.names = {"Vek/Edge2"};
    EdgeEffectRender feature;
    feature.Create(shaders, world_.GetLog());
    // Both materials must exist after Create, although only the first is used for the draw checked
    // below.
    ASSERT_TRUE(feature.pass->material黑 && feature.pass->material白);
    RecordingContext c(world_);
    c.Run(feature);
    ExpectCopyThrough(c, "EdgeEffect", Kind::Texture);
    // Compares addresses: the target must be this very texture object, not another one with the
    // same name.
    EXPECT_EQ(c.commands[2].destination.texture, black.get());
    EXPECT_EQ(c.commands[2].material, feature.pass->material黑.get());
    // The value still refers to the texture; without its override flag it no longer counts, and
    // the next run draws to the camera.
    edge.RT黑.overrideState = false;  // empty again: back onto the screen
    c.Run(feature);
    EXPECT_EQ(c.commands.at(2).destination.kind, Kind::Camera);
}

TEST_F(ScreenEffectsTest, OutlintRunsAtItsDefaultsOnEveryPostProcessedCameraOnly) {
    Shaders shaders;
    shaders.names = {"Vek/Outlint"};
    Outlint feature;
    feature.settings.shader = "Vek/Outlint";
    feature.settings.renderPassEvent = RenderPassEvent::AfterRendering;  // authored, not used
    feature.Create(shaders, world_.GetLog());
    EXPECT_EQ(feature.name, "Outlint");
    // The pass keeps its own event although the settings ask for AfterRendering.
    EXPECT_EQ(feature.pass->renderPassEvent, RenderPassEvent::BeforeRenderingPostProcessing);
    EXPECT_TRUE(feature.pass->inputs & static_cast<uint8_t>(engine::RenderPassInput::Depth));
    EXPECT_TRUE(feature.pass->inputs & static_cast<uint8_t>(engine::RenderPassInput::Normal));
    RecordingContext c(world_);
    // Unlike the four effects in the table, this one must draw with default settings alone.
    c.Run(feature);  // no volume at all
    ASSERT_EQ(c.executed, std::vector<std::string>{"Post Effects"});
    ExpectCopyThrough(c, "Temp1", Kind::Camera);
    EXPECT_EQ(c.commands[0].desc.filter, engine::FilterMode::Bilinear);
    EXPECT_TRUE(c.commands[0].desc.highDynamicRange);
    const engine::Material& m = *feature.pass->material;
    EXPECT_FLOAT_EQ(m.GetFloat("_Scale"), 1.0f);
    EXPECT_EQ(m.GetColor("_Color"), engine::Vec4(1.0f));
    EXPECT_FLOAT_EQ(m.GetFloat("_DepthThreshold"), 0.2f);
    EXPECT_FLOAT_EQ(m.GetFloat("_NormalThreshold"), 0.4f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DepthNormalThreshold"), 0.5f);
    EXPECT_FLOAT_EQ(m.GetFloat("_DepthNormalThresholdScale"), 7.0f);
    // The matrix sent must undo the projection, so the product is the identity. Element [2][3] is
    // checked because it is not zero in a perspective matrix; a matrix that was never inverted
    // would fail there.
    const engine::Mat4 identity = m.GetMatrix("_ClipToView") * c.camera.projection;
    EXPECT_NEAR(identity[0][0], 1.0f, 1e-4f);
    EXPECT_NEAR(identity[2][3], 0.0f, 1e-4f);

    c.camera.postProcessing = false;
    // Names accumulate over runs, so the list is emptied to show only what happens with
    // post-processing off.
    c.executed.clear();
    c.Run(feature);
    EXPECT_TRUE(c.executed.empty());
    // The four others still run on that camera.
    InvRender inv;
    Shaders invShader;
    invShader.names = {"Inv"};
    inv.Create(invShader, world_.GetLog());
    // Row 1 is InvRender. The camera still has post-processing off, so this run shows that the
    // flag stops Outlint alone.
    kEffects[1].activate(AddVolume());
    c.Run(inv);
    EXPECT_EQ(c.executed, std::vector<std::string>{"Render f3"});
}

TEST_F(ScreenEffectsTest, OutlintWithoutItsShaderReportsInItsOwnWords) {
    Outlint feature;  // no shader authored
    feature.Create(Shaders{}, world_.GetLog());
    RecordingContext c(world_);
    c.Run(feature);
    // The first line comes from Create, the second from the single run.
    EXPECT_EQ(lines_, (std::vector<std::string>{"error: 没有指定Shader", "error: 材质初始化失败"}));
    EXPECT_TRUE(c.executed.empty());
}

TEST_F(ScreenEffectsTest, ThePlaceholdersQueueAPassThatDrawsNothing) {
    CustomRenderPassFeature custom;
    custom.Create(Shaders{}, world_.GetLog());
    TutorialRenderFeature tutorial;
    tutorial.settings.shader = "Inv";
    Shaders shaders;
    shaders.names = {"Inv"};
    tutorial.Create(shaders, world_.GetLog());
    RecordingContext c(world_);
    // The passes are queued by hand here because Run keeps its queue to itself, and the events
    // have to be read from it.
    engine::RenderPassQueue queue;
    custom.AddRenderPasses(queue, c.camera);
    tutorial.AddRenderPasses(queue, c.camera);
    ASSERT_EQ(queue.Passes().size(), 2u);
    EXPECT_EQ(queue.Passes()[0]->renderPassEvent, RenderPassEvent::AfterRenderingOpaques);
    EXPECT_EQ(queue.Passes()[1]->renderPassEvent, RenderPassEvent::BeforeRenderingPostProcessing);
    EXPECT_NE(tutorial.pass->material, nullptr);
    c.Run(custom);
    EXPECT_TRUE(c.executed.empty());
    c.Run(tutorial);
    // Unlike the custom pass, this one does execute a buffer, but the buffer holds a single copy
    // with no source and no material.
    ASSERT_EQ(c.executed, std::vector<std::string>{"TutorialPass"});
    ASSERT_EQ(c.commands.size(), 1u);
    EXPECT_EQ(c.commands[0].source.kind, Kind::None);  // an empty source copies nothing
    EXPECT_EQ(c.commands[0].material, nullptr);
    EXPECT_TRUE(lines_.empty());
}

}  // namespace
}  // namespace vek::game

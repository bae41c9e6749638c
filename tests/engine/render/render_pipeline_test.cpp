// Render features on a real OpenGL 3.3 core context (skipped without one): content shaders found
// by name and their errors, passes at their events, temporary targets, render textures, the
// depth input, and command buffers without a GPU.
#include "engine/render/render_pipeline.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/color_grading.h"
#include "engine/render/gl_window.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/renderer.h"
#include "engine/render/volume.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace vek::engine {
namespace {

// With a 64 by 64 image, (32, 32) is the centre, where the cube shows, and (2, 2) is background
// near a corner. The tests below read these two points, so a new size has to keep both true.
constexpr int kWidth = 64;
constexpr int kHeight = 64;

namespace fs = std::filesystem;

using Rgb = glm::ivec3;

// Pixels are packed as three bytes each, row after row: in a 64-wide image (2, 2) starts at byte
// (2 * 64 + 2) * 3 = 390. There is no bounds check, so x and y must lie inside the image.
Rgb Pixel(const Image& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

/// A pass that runs `record` into a buffer of its own at `event`.
class LambdaPass final : public RenderPass {
public:
    // Has to be set before the pass runs, because calling an empty std::function throws. Whatever
    // the lambda captures by reference must outlive the last frame that runs it.
    std::function<void(CommandBuffer&, RenderContext&)> record;
    void Execute(RenderContext& context) override {
        // The buffer is borrowed from the context: it is recorded, executed and then handed back,
        // and must not be touched after Release.
        CommandBuffer& buffer = context.GetCommandBuffer("test");
        record(buffer, context);
        context.Execute(buffer);
        context.Release(buffer);
    }
};

struct TestFeature final : RenderFeature {
    // Enqueued afresh on each call, so a pass added between two frames takes part from the next
    // one without rebuilding the feature.
    std::vector<LambdaPass*> passes;  // owned by the test
    bool shaderFound = false;
    void Create(const ShaderLookup& shaders, Log&) override { shaderFound = shaders.Has("Test/Tint"); }
    void AddRenderPasses(RenderPassQueue& queue, const CameraFrame&) override {
        for (LambdaPass* p : passes) queue.Enqueue(*p);
    }
};

// There is no version line and no declaration of v_Uv here, so both must come from what the
// renderer puts in front of the text. The white default of _Tint leaves colours unchanged.
constexpr const char* kTint = R"(uniform sampler2D _MainTex;
uniform vec4 _Tint = vec4(1.0);
out vec4 o_Color;
void main() { o_Color = vec4(texture(_MainTex, v_Uv).rgb * _Tint.rgb, 1.0); }
)";

// Declares _MainTex but writes only what it reads from _Shot, so the output shows whether the
// texture named by the material was bound.
constexpr const char* kSample = R"(uniform sampler2D _MainTex;
uniform sampler2D _Shot;
out vec4 o_Color;
void main() { o_Color = vec4(texture(_Shot, v_Uv).rgb, 1.0); }
)";

// Turns depth into two colours: anything nearer than 0.999 becomes black, and the cleared
// background at 1.0 becomes white.
constexpr const char* kDepth = R"(uniform sampler2D _MainTex;
uniform sampler2D _CameraDepthTexture;
out vec4 o_Color;
void main() { o_Color = vec4(vec3(texture(_CameraDepthTexture, v_Uv).r < 0.999 ? 0.0 : 1.0), 1.0); }
)";

// The window and its context are shared by the suite, while each test gets its own shader
// directory, world and renderer. The renderer is made late, by the first Frame() or by a direct
// Make(), so that a test can write more shaders first.
class RenderPipelineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = GlWindow::Open({"pipeline test", kWidth, kHeight, false, false}, reason_);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        // The skip returns from SetUp, and googletest still calls TearDown afterwards, with no
        // renderer made.
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context: " << reason_;
        root_ = TestScratchDir("vek_pipeline");
        // Clears what an interrupted run may have left, since one broken shader file is enough to
        // make the renderer's creation fail.
        fs::remove_all(root_);
        Write("Test/Tint.frag", kTint);
        Write("Test/Sample.frag", kSample);
        Write("Test/Depth.frag", kDepth);
        Object& eye = world_.CreateObject("Camera");
        // Looks along +z at the cube in the origin. The white clear colour lets a tint or a depth
        // picture show on the background as well as on the cube.
        eye.GetTransform().SetPosition({0, 0, -5});
        RenderCamera& camera = eye.AddComponent<RenderCamera>();
        camera.clearColor = {1, 1, 1, 1};
        material_->SetColor("_BaseColor", {1, 0, 0, 1});
        Object& cube = world_.CreateObject("Cube");
        auto& r = cube.AddComponent<MeshRenderer>();
        r.mesh = MeshKind::Box;
        r.size = {1, 1, 1};
        // No file is written at this path; the material comes from the pointer, which the fixture
        // shares.
        r.material = AssetRef<Material>("materials/test.yaml", material_);
        feature_ = std::make_unique<TestFeature>();
        // Taken before the move below empties feature_. From then on the pipeline component owns
        // the feature, and this pointer is good for as long as the world keeps it.
        TestFeature* f = feature_.get();
        world_.CreateObject("Pipeline").AddComponent<RenderPipeline>().features.push_back(std::move(feature_));
        testFeature_ = f;
    }
    void TearDown() override {
        renderer_.reset();
        fs::remove_all(root_);
    }

    // Creates the subdirectory too, such as shaders/Broken for "Broken/One.frag". The temporary
    // stream closes at the end of its statement, so the text is on disk before a renderer reads
    // it.
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories((root_ / "shaders" / name).parent_path());
        std::ofstream(root_ / "shaders" / name) << text;
    }
    std::unique_ptr<Renderer> Make(std::string& error) { return Renderer::Create({kWidth, kHeight, root_, 1}, error); }
    // Renders the world directly without stepping it, so two frames differ just by what the test
    // changed in between.
    Image Frame() {
        if (!renderer_) {
            std::string error;
            renderer_ = Make(error);
            EXPECT_TRUE(renderer_) << error;
        }
        renderer_->Render(world_);
        return renderer_->ReadPixels();
    }
    LambdaPass& AddPass(RenderPassEvent event, std::function<void(CommandBuffer&, RenderContext&)> record) {
        // Held by pointer so that the address given to the feature stays valid when this vector
        // grows. The returned reference lets a test change the pass later, as the depth test does.
        passes_.push_back(std::make_unique<LambdaPass>());
        passes_.back()->renderPassEvent = event;
        passes_.back()->record = std::move(record);
        testFeature_->passes.push_back(passes_.back().get());
        return *passes_.back();
    }
    std::unique_ptr<Material> Through(const std::string& shader) {
        auto m = std::make_unique<Material>();
        m->shader = shader;
        return m;
    }

    static std::unique_ptr<GlWindow> window_;
    static std::string reason_;
    fs::path root_;
    World world_;
    std::unique_ptr<Renderer> renderer_;
    std::shared_ptr<Material> material_ = std::make_shared<Material>();
    std::unique_ptr<TestFeature> feature_;
    TestFeature* testFeature_ = nullptr;
    std::vector<std::unique_ptr<LambdaPass>> passes_;
};

std::unique_ptr<GlWindow> RenderPipelineTest::window_;
std::string RenderPipelineTest::reason_;

TEST_F(RenderPipelineTest, AContentShaderThatDoesNotCompileFailsWithItsFileAndLine) {
    Write("Broken/One.frag", "out vec4 o_Color;\nvoid main() {\n    o_Color = vec4(undeclared, 1.0);\n}\n");
    std::string error;
    // Creation fails although no material or pass uses the broken shader. The undeclared name
    // stands on the third line of the text, so the reported number must not be shifted by anything
    // put in front of it.
    EXPECT_FALSE(Make(error));
    EXPECT_NE(error.find("shaders/Broken/One.frag:3:"), std::string::npos) << error;
}

TEST_F(RenderPipelineTest, APassBlitsThroughAShaderFoundByItsNameAtItsEvent) {
    // Taken before a pass exists, as the reference; creating the renderer here also gives the
    // feature its shader lookup.
    const Image plain = Frame();
    EXPECT_TRUE(testFeature_->shaderFound);
    const auto tint = Through("Test/Tint");
    tint->SetColor("_Tint", {0, 1, 1, 1});  // takes the red away
    AddPass(RenderPassEvent::BeforeRenderingPostProcessing, [&](CommandBuffer& b, RenderContext& c) {
        // Goes through a copy because sampling a texture while drawing into it is undefined in
        // OpenGL.
        const RenderTargetId temp = b.GetTemporaryRT("Copy", {c.Camera().width, c.Camera().height});
        b.Blit(RenderTargetId::CameraTarget(), temp);
        b.Blit(temp, RenderTargetId::CameraTarget(), tint.get());
    });
    const Image tinted = Frame();
    EXPECT_EQ(Pixel(plain, 2, 2), Rgb(255, 255, 255));
    // White times (0, 1, 1) gives (0, 255, 255), and the red cube loses its red altogether.
    EXPECT_EQ(Pixel(tinted, 2, 2), Rgb(0, 255, 255));
    EXPECT_GT(Pixel(plain, 32, 32).r, 100);
    EXPECT_EQ(Pixel(tinted, 32, 32).r, 0);
}

TEST_F(RenderPipelineTest, PassesRunInEventOrderAroundTheColourGrading) {
    // Grading that turns everything black, and a pass after it that tints: the tint sees black.
    // A pass before it would be graded away.
    ColorGrading& grading = world_.CreateObject("Grading").AddComponent<ColorGrading>();
    grading.gain = {0, 0, 0, 1};
    const auto white = Through("Test/Tint");
    white->SetColor("_Tint", {1, 1, 1, 1});
    RenderTexture shot{"Shot"};
    const auto sample = Through("Test/Sample");
    // The link is the name alone: it must match the one given to the RenderTexture above.
    sample->SetTexture("_Shot", "Shot");
    // Enqueued first but later in the frame: copies what the earlier pass left in "Shot".
    AddPass(RenderPassEvent::AfterRenderingPostProcessing, [&](CommandBuffer& b, RenderContext&) {
        // Source and destination may be the same target here because the shader does not read
        // _MainTex.
        b.Blit(RenderTargetId::CameraTarget(), RenderTargetId::CameraTarget(), sample.get());
    });
    AddPass(RenderPassEvent::BeforeRenderingPostProcessing, [&](CommandBuffer& b, RenderContext&) {
        b.Blit(RenderTargetId::CameraTarget(), RenderTargetId::Of(shot), white.get());
    });
    const Image image = Frame();
    // In the order of enqueuing, "Shot" would be read before it was filled; without the copy, the
    // graded black would remain.
    EXPECT_EQ(Pixel(image, 2, 2), Rgb(255, 255, 255));  // the image from before the grading
    EXPECT_GT(Pixel(image, 32, 32).r, 100);
}

TEST_F(RenderPipelineTest, APassThatAsksForDepthReadsTheCamerasDepth) {
    const auto depth = Through("Test/Depth");
    LambdaPass& pass = AddPass(RenderPassEvent::BeforeRenderingPostProcessing, [&](CommandBuffer& b, RenderContext& c) {
        const RenderTargetId temp = b.GetTemporaryRT("Copy", {c.Camera().width, c.Camera().height});
        b.Blit(RenderTargetId::CameraTarget(), temp);
        b.Blit(temp, RenderTargetId::CameraTarget(), depth.get());
    });
    EXPECT_EQ(Pixel(Frame(), 32, 32), Rgb(255, 255, 255));  // not asked: reads white
    // The same pass and renderer are used again, so the request has to take effect on the next
    // frame.
    pass.ConfigureInput(RenderPassInput::Depth);
    const Image image = Frame();
    EXPECT_EQ(Pixel(image, 32, 32), Rgb(0, 0, 0));  // the cube
    EXPECT_EQ(Pixel(image, 2, 2), Rgb(255, 255, 255));
}

TEST(CommandBuffer, ANameMeansOneTemporaryTargetAcrossTheBuffersOfAFrame) {
    // Declared before the buffers that point to it, so it outlives them. Sharing it is what makes
    // "Special" the same index in both.
    CommandBuffer::TemporarySlots slots;
    CommandBuffer a, b;
    a.SetTemporarySlots(&slots);
    b.SetTemporarySlots(&slots);
    const RenderTargetId x = a.GetTemporaryRT("Special", {});
    const RenderTargetId y = a.GetTemporaryRT("f3", {});
    const RenderTargetId z = b.GetTemporaryRT("Special", {});
    EXPECT_EQ(x.index, z.index);
    EXPECT_NE(x.index, y.index);
    EXPECT_EQ(b.TemporaryName(z.index), "Special");
    a.Reset("again");
    EXPECT_TRUE(a.Commands().empty());
    EXPECT_EQ(a.Name(), "again");
}

}  // namespace
}  // namespace vek::engine

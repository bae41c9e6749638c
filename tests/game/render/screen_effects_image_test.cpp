// The shipped screen-effect shaders on a real OpenGL 3.3 core context (skipped without one): a
// small lit scene rendered with each effect's volume on, compared with the plain image by regions
// and statistics, so that a retouched shader keeps passing while a broken one does not.
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/gl_window.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/renderer.h"
#include "game/render/screen_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace vek::game {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;

using Rgb = glm::ivec3;

Rgb Pixel(const engine::Image& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

/// Pixels of the whole image for which `test(pixel, plainPixel)` holds.
int Count(const engine::Image& image, const engine::Image& plain, const std::function<bool(Rgb, Rgb)>& test) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += test(Pixel(image, x, y), Pixel(plain, x, y)) ? 1 : 0;
    return n;
}

/// Mean colour of the rectangle [x0, x1) x [y0, y1), y from the top.
glm::vec3 Mean(const engine::Image& image, int x0, int y0, int x1, int y1) {
    glm::vec3 sum(0.0f);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += glm::vec3(Pixel(image, x, y));
    return sum / static_cast<float>((x1 - x0) * (y1 - y0));
}

int Luma(Rgb c) { return (c.r * 2126 + c.g * 7152 + c.b * 722) / 10000; }

class ScreenEffectsImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        window_ = engine::GlWindow::Open({"effects test", kWidth, kHeight, false, false}, reason_);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context: " << reason_;
        std::string error;
        renderer_ = engine::Renderer::Create({kWidth, kHeight, VEK_CONTENT_DIR, 1}, error);
        ASSERT_TRUE(renderer_) << error;
        engine::Object& eye = world_.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 2.5f, -7});
        eye.GetTransform().SetEulerAngles({15, 0, 0});
        camera_ = &eye.AddComponent<engine::RenderCamera>();
        camera_->clearColor = {0.4f, 0.55f, 0.75f, 1};
        Part(engine::MeshKind::Plane, {30, 1, 30}, {0, 0, 0}, {0.5f, 0.5f, 0.45f, 1});
        Part(engine::MeshKind::Capsule, {1, 2, 1}, {-1, 1, 0}, {0.2f, 0.35f, 0.9f, 1});
        Part(engine::MeshKind::Box, {1.2f, 1.2f, 1.2f}, {1.5f, 0.6f, 0.5f}, {0.8f, 0.2f, 0.15f, 1});
        plain_ = Frame();  // before any pipeline exists
        auto& pipeline = world_.CreateObject("Pipeline").AddComponent<engine::RenderPipeline>();
        auto outlint = std::make_unique<Outlint>();
        outlint->settings.shader = "Vek/Outlint";
        pipeline.features.push_back(std::move(outlint));
        pipeline.features.push_back(std::make_unique<OutlineRender_qrz>());
        // As in the shipped pipeline: the edge pass first, so its render texture is drawn before
        // the inversion samples it.
        pipeline.features.push_back(std::make_unique<EdgeEffectRender>());
        pipeline.features.push_back(std::make_unique<SpecialRender>());
        pipeline.features.push_back(std::make_unique<InvRender>());
        volume_ = &world_.CreateObject("Volume").AddComponent<engine::Volume>();
        outline_ = &Settings<OutlintVolume>();
        outline_->Scale = engine::ClampedFloatParameter(0.0f, 0.0f, 10.0f);  // only Outlint runs without a switch
        outline_->Scale.overrideState = true;
    }

    void Part(engine::MeshKind kind, engine::Vec3 size, engine::Vec3 at, engine::Vec4 color) {
        engine::Object& o = world_.CreateObject("Part");
        o.GetTransform().SetPosition(at);
        auto& r = o.AddComponent<engine::MeshRenderer>();
        r.mesh = kind;
        r.size = size;
        auto m = std::make_shared<engine::Material>();
        m->SetColor("_BaseColor", color);
        r.material = engine::AssetRef<engine::Material>("materials/test.yaml", m);
    }

    template <typename P>
    P& Settings() {
        volume_->profile.push_back(std::make_unique<P>());
        return static_cast<P&>(*volume_->profile.back());
    }
    template <typename P>
    P& Enabled() {
        P& p = Settings<P>();
        p.enable = engine::BoolParameter(true);
        p.enable.overrideState = true;
        return p;
    }

    engine::Image Frame() {
        renderer_->Render(world_);
        return renderer_->ReadPixels();
    }

    static std::unique_ptr<engine::GlWindow> window_;
    static std::string reason_;
    engine::World world_;
    std::unique_ptr<engine::Renderer> renderer_;
    engine::RenderCamera* camera_ = nullptr;
    engine::Volume* volume_ = nullptr;
    OutlintVolume* outline_ = nullptr;
    engine::Image plain_;
};

std::unique_ptr<engine::GlWindow> ScreenEffectsImage::window_;
std::string ScreenEffectsImage::reason_;

TEST_F(ScreenEffectsImage, WithNoEffectActiveThePictureIsThePlainOne) {
    EXPECT_EQ(Frame().pixels, plain_.pixels);  // Outlint at scale 0 draws the image back unchanged
    camera_->postProcessing = false;
    outline_->Scale.overrideState = false;
    EXPECT_EQ(Frame().pixels, plain_.pixels);             // and without post-processing it does not run
    Enabled<InvProperty>().enable.overrideState = false;  // a switch without its override
    EXPECT_EQ(Frame().pixels, plain_.pixels);
    volume_->profile.back()->Parameter(0).overrideState = true;
    volume_->weight = 0.0f;
    EXPECT_EQ(Frame().pixels, plain_.pixels);
}

TEST_F(ScreenEffectsImage, TheOutlineTracesTheSilhouettesInItsColour) {
    outline_->Scale.value = 2.0f;
    outline_->OutlintColor = engine::ColorParameter(engine::Vec4(0, 1, 0, 1));
    outline_->OutlintColor.overrideState = true;
    const engine::Image image = Frame();
    const int green = Count(image, plain_, [](Rgb c, Rgb) { return c.g > 200 && c.r < 40 && c.b < 40; });
    EXPECT_GT(green, 400);                               // lines around the capsule and the box...
    EXPECT_LT(green, kWidth * kHeight / 10);             // ...not the surfaces
    EXPECT_EQ(Pixel(image, 5, 5), Pixel(plain_, 5, 5));  // the sky is left alone
}

TEST_F(ScreenEffectsImage, TheInversionTurnsThePictureToItsNegative) {
    Enabled<InvProperty>();
    const glm::vec3 plain = Mean(plain_, 0, 0, kWidth, kHeight);
    const glm::vec3 inverted = Mean(Frame(), 0, 0, kWidth, kHeight);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inverted[c], 255.0f - plain[c], 1.0f) << c;
}

TEST_F(ScreenEffectsImage, TheEdgeGlowDarkensTheBorderAndLeavesTheMiddle) {
    EdgeEffectProperty& edge = Enabled<EdgeEffectProperty>();
    edge.Size黑.value = 5.0f;
    edge.Size黑.overrideState = true;
    const engine::Image image = Frame();
    const float corner = Luma(Pixel(image, 1, kHeight - 2)), plainCorner = Luma(Pixel(plain_, 1, kHeight - 2));
    EXPECT_LT(corner, plainCorner * 0.3f);
    EXPECT_EQ(Pixel(image, kWidth / 2, kHeight / 2), Pixel(plain_, kWidth / 2, kHeight / 2));
    edge.Size黑.value = 0.0f;  // no band: nothing to draw
    EXPECT_EQ(Frame().pixels, plain_.pixels);
}

TEST_F(ScreenEffectsImage, WithItsRenderTextureTheEdgeImageGoesThereAndTheScreenStaysPlain) {
    EdgeEffectProperty& edge = Enabled<EdgeEffectProperty>();
    edge.Size黑.value = 5.0f;
    edge.Size黑.overrideState = true;
    auto black = std::make_shared<engine::RenderTexture>(engine::RenderTexture{"EdgeBlack"});
    edge.RT黑.value = engine::AssetRef<engine::RenderTexture>("rt.yaml", black);
    edge.RT黑.overrideState = true;
    EXPECT_EQ(Frame().pixels, plain_.pixels);
    // What the texture holds shows through the inversion's mask: its dark border keeps the
    // picture there, its bright middle lets the inversion through.
    InvProperty& inv = Enabled<InvProperty>();
    inv.RTB = edge.RT黑;
    const engine::Image image = Frame();
    const Rgb corner = Pixel(image, 1, kHeight - 2), plainCorner = Pixel(plain_, 1, kHeight - 2);
    EXPECT_LT(std::abs(corner.r - plainCorner.r) + std::abs(corner.b - plainCorner.b), 30);
    const int sky = 5;  // a bright sky pixel, well inside the border
    EXPECT_GT(std::abs(Pixel(image, kWidth / 2, sky + 40).b - Pixel(plain_, kWidth / 2, sky + 40).b), 60);
    // The edge pass stops drawing: the texture holds no picture of this frame and reads as no
    // mask (the inversion everywhere), not as the last edge picture.
    edge.enable.value = false;
    const Rgb unmasked = Pixel(Frame(), 1, kHeight - 2);
    EXPECT_NEAR(unmasked.r, 255 - plainCorner.r, 2);
    EXPECT_NEAR(unmasked.b, 255 - plainCorner.b, 2);
}

TEST_F(ScreenEffectsImage, TheCleanOutlineInksDepthAndNormalEdges) {
    Enabled<OutlineProperty_qrz>();
    const engine::Image image = Frame();
    const int inked = Count(image, plain_, [](Rgb c, Rgb p) { return Luma(c) < 20 && Luma(p) >= 20; });
    EXPECT_GT(inked, 300);
    EXPECT_LT(inked, kWidth * kHeight / 8);
}

TEST_F(ScreenEffectsImage, TheSpecialOutlineIsBlackAndWhite) {
    Enabled<SpecialProperty>();
    const engine::Image image = Frame();
    auto grey = [](Rgb c, Rgb) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 10; };
    EXPECT_GT(Count(image, plain_, grey), kWidth * kHeight * 95 / 100);
    EXPECT_LT(Count(plain_, plain_, grey), kWidth * kHeight * 3 / 4);  // the plain picture has colour
    const int black = Count(image, plain_, [](Rgb c, Rgb) { return Luma(c) < 30; });
    const int white = Count(image, plain_, [](Rgb c, Rgb) { return Luma(c) > 225; });
    EXPECT_GT(black, 200);
    EXPECT_GT(white, kWidth * kHeight / 2);
}

}  // namespace
}  // namespace vek::game

// The renderer on a real OpenGL 3.3 core context (Mesa's software rasteriser in CI). Every test
// here is skipped when no context can be created.
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/render/color_grading.h"
#include "engine/render/debug_draw.h"
#include "engine/render/directional_light.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_window.h"
#include "engine/render/image_file.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/shaders.h"
#include "engine/render/volume.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace vek::engine {
namespace {

// The centre of the image is (80, 45), where most tests look for their part; (2, 2) is taken as
// background.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
const Vec4 kClear(0.0f, 0.0f, 0.0f, 1.0f);

using Rgb = glm::ivec3;

Rgb Pixel(const Image& image, int x, int y) {  // y from the top
    // Three bytes per pixel without padding: (20, 69) starts at byte (69 * 160 + 20) * 3 = 33180.
    // The coordinates are not checked and must lie inside the image.
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 3;
    return {p[0], p[1], p[2]};
}

/// Pixels in the rectangle [x0, x1) x [y0, y1) (from the top) for which `test` holds.
template <typename Test>
int Count(const Image& image, int x0, int y0, int x1, int y1, Test test) {
    // The upper bounds are left out, so neighbouring rectangles share no pixel and an empty one
    // gives 0. The rectangle must lie inside the image.
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += test(Pixel(image, x, y)) ? 1 : 0;
    return n;
}

std::string Show(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Allows a few steps above black for rounding. It fits the black clear colour of the fixture, not
// one that a test sets later.
bool IsClear(const Rgb& c) { return c.r < 4 && c.g < 4 && c.b < 4; }
// The limits are wide because lighting changes the strength of the red; green and blue must stay
// low, which is why the test material has no specular highlight.
bool IsRed(const Rgb& c) { return c.r > 100 && c.g < 40 && c.b < 40; }

/// Submits a debug line across the view every frame, as physics will.
class LineFeeder final : public Component {
    // The line passes through the origin, so the fixture's camera sees it on the middle row. It is
    // submitted whether or not the debug view is on, which lets the test check that it is dropped
    // while off.
    void Update() override { DebugDrawOf(GetWorld()).Line({-3, 0, 0}, {3, 0, 0}, {1, 0, 1, 1}); }
};

/// Holds F1 down during the frames it is told to.
class KeySource final : public InputSource {
public:
    bool f1 = false;
    // Reports the key as a level, not as a press: a toggle needs a frame with the key up before it
    // can see another press.
    void Poll(World&, InputState& state) override { state.SetHeld(Key::F1, f1); }
};

// Once a test has attached the renderer, a step of the world updates the components and draws the
// image, which the test then reads back. Tests attach it themselves, since some need to set up the
// scene first or to watch it detach.
class RendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window_ = GlWindow::Open({"render test", kWidth, kHeight, false, false}, reason_); }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 context: " << reason_;
        std::string error;
        // The texture root is passed without being created; a test that needs files there makes
        // the directory itself.
        renderer_ = Renderer::Create({kWidth, kHeight, TextureRoot()}, error);
        // A fatal failure in SetUp keeps the test body from running with a null renderer.
        ASSERT_TRUE(renderer_) << error;
        // A camera 5 units in front of the origin, a light from behind it, no fog to speak of.
        Object& eye = world_.CreateObject("Camera");
        eye.GetTransform().SetPosition({0, 0, -5});
        camera_ = &eye.AddComponent<RenderCamera>();
        camera_->fieldOfView = 60.0f;
        camera_->farClip = 1000.0f;
        camera_->clearColor = kClear;
        Object& sun = world_.CreateObject("Sun");
        sun.GetTransform().SetEulerAngles({20, 10, 0});
        // Shadows are off so that they cannot darken the colours other tests compare; the shadow
        // test switches them on.
        sun.AddComponent<DirectionalLight>().shadows = false;
        // Shared with the parts, so a test can change a parameter after the part was made and see
        // it in the next frame.
        material_ = std::make_shared<Material>();
        material_->name = "Red";
        material_->SetColor("_BaseColor", {1, 0, 0, 1});
        // A highlight would add green and blue to the red and could push a lit pixel past the
        // limits of IsRed.
        material_->SetFloat("_Specular", 0.0f);
    }
    void TearDown() override {
        // The renderer goes first, while the suite's context still exists and before the directory
        // it reads textures from is removed.
        renderer_.reset();
        std::filesystem::remove_all(TextureRoot());
    }

    // Asked for again at each use, so it must give the same path throughout a test: files written
    // under one result are looked up under another.
    static std::filesystem::path TextureRoot() { return TestScratchDir("vek_render"); }

    MeshRenderer& Part(MeshKind kind, Vec3 size, std::shared_ptr<Material> material) {
        // The object is named after its kind, which is how tests find it again with Find("Box").
        // It stays at the origin until the caller moves it.
        Object& o = world_.CreateObject(MeshKindName(kind));
        auto& r = o.AddComponent<MeshRenderer>();
        r.mesh = kind;
        r.size = size;
        // Moves the caller's copy of the pointer, not the material, so later edits through the
        // original pointer still reach this part.
        r.material = AssetRef<Material>("materials/test.yaml", std::move(material));
        return r;
    }

    Image Frame() {
        // Drawing happens inside the step when a renderer is attached. Without one the step still
        // runs, and the read returns the image drawn last.
        world_.Step(1.0 / 60.0);
        return renderer_->ReadPixels();
    }

    static std::unique_ptr<GlWindow> window_;
    static std::string reason_;
    World world_;
    std::unique_ptr<Renderer> renderer_;
    // Owned by the camera object in world_; kept to save each test a lookup.
    RenderCamera* camera_ = nullptr;
    std::shared_ptr<Material> material_;
};

std::unique_ptr<GlWindow> RendererTest::window_;
std::string RendererTest::reason_;

TEST_F(RendererTest, BuiltInShadersCompileAndExposeTheirMaterialParametersWithDefaults) {
    // Each built-in material shader must offer the same basic parameters, so that a material can
    // change its shader without losing them.
    for (const ShaderSource& source : MaterialShaders()) {
        SCOPED_TRACE(source.name);
        std::string error;
        auto program = GlProgram::Build(source, error);
        ASSERT_TRUE(program) << error;
        struct Expected {
            const char* name;
            ParameterKind kind;
            Vec4 fallback;
        } expected[] = {
            {"_BaseColor", ParameterKind::Vector, Vec4(1.0f)},
            {"_BaseMap", ParameterKind::Texture, Vec4(0.0f)},
            {"_Dissolve", ParameterKind::Float, Vec4(0.0f)},
            {"_NoiseScale", ParameterKind::Float, Vec4(3.0f, 0, 0, 0)},
        };
        for (const Expected& e : expected) {
            const int index = program->MaterialIndex(e.name);
            // A missing name gives -1, which would become a huge index in the cast below, so the
            // test has to stop here.
            ASSERT_GE(index, 0) << e.name;
            const MaterialUniform& u = program->MaterialUniforms()[static_cast<size_t>(index)];
            EXPECT_EQ(u.kind, e.kind) << e.name;
            // A float keeps its default in x, so the other components are not compared:
            // _NoiseScale is checked as 3. A texture has its kind checked but no default.
            if (e.kind == ParameterKind::Float) {
                EXPECT_FLOAT_EQ(u.fallback.x, e.fallback.x) << e.name;
            } else if (e.kind == ParameterKind::Vector) {
                EXPECT_EQ(u.fallback, e.fallback) << e.name;
            }
        }
        EXPECT_EQ(program->MaterialIndex("u_Model"), -1);  // engine inputs are not material parameters
    }
    // A broken source names the shader and the stage.
    std::string error;
    // The vertex stage is valid, so the error has to come from the fragment stage and say so.
    const ShaderSource broken{"Broken",
                              {"#version 330 core\n", "void main() { gl_Position = vec4(0); }\n"},
                              {"#version 330 core\n", "void main() { this is not glsl }\n"}};
    EXPECT_FALSE(GlProgram::Build(broken, error));
    EXPECT_NE(error.find("shader 'Broken': the fragment stage does not compile"), std::string::npos) << error;
}

TEST_F(RendererTest, EveryPrimitiveIsDrawnFacingTheCameraEvenWhenMirrored) {
    // From above and in front, so flat parts show their top and closed ones a side and the top.
    camera_->GetTransform().SetPosition({0, 4, -4});
    // From (0, 4, -4) the origin is as far down as it is ahead, so a pitch of 45 degrees puts the
    // part in the centre of the image.
    camera_->GetTransform().SetEulerAngles({45, 0, 0});
    renderer_->Attach(world_);
    for (int k = 0; k < kMeshKindCount; ++k) {
        // A negative scale on one axis reverses the winding of the triangles. If face culling did
        // not allow for that, the mirrored part would lose its front faces and show the wrong side
        // or nothing.
        for (float mirror : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::string(MeshKindName(static_cast<MeshKind>(k))) + (mirror < 0 ? " mirrored" : ""));
            MeshRenderer& part = Part(static_cast<MeshKind>(k), Vec3(2.0f), material_);
            part.GetTransform().SetLocalScale({mirror, 1, 1});
            const Image image = Frame();
            EXPECT_TRUE(IsRed(Pixel(image, kWidth / 2, kHeight / 2))) << Show(Pixel(image, kWidth / 2, kHeight / 2));
            EXPECT_TRUE(IsClear(Pixel(image, 2, 2)));
            // Removed at once so that the next kind is not drawn together with it. The reference
            // `part` is dead after this line.
            world_.DestroyImmediate(part.GetObject());
        }
    }
}

TEST_F(RendererTest, SharedMaterialParametersAreReadByNameEveryFrame) {
    Part(MeshKind::Box, Vec3(2.0f), material_);
    renderer_->Attach(world_);
    EXPECT_TRUE(IsRed(Pixel(Frame(), kWidth / 2, kHeight / 2)));

    material_->SetColor("_BaseColor", {0, 1, 0, 1});  // a write to a resolved parameter
    Rgb centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(centre.g > 100 && centre.r < 40) << Show(centre);

    material_->SetColor("_EmissionColor", {0, 0, 1, 1});  // a parameter the material did not have
    centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
    // Emission adds to the lit colour, so the green from the previous step must still be there
    // beside the new blue.
    EXPECT_TRUE(centre.g > 100 && centre.b > 200) << Show(centre);

    // The part's tint multiplies the material's colour.
    world_.Find("Box")->GetComponent<MeshRenderer>()->color = {0, 0, 0, 1};
    // Black removes the green base colour, while the emitted blue stays: the tint applies to the
    // base colour and not to the emission.
    centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(centre.g < 10 && centre.b > 200) << Show(centre);
}

TEST_F(RendererTest, DissolveRemovesTheSurfaceByNoiseWithAGlowingEdge) {
    // Yellow differs from the red surface by its green and from the background by its brightness,
    // so edge pixels can be counted apart from both.
    material_->SetColor("_EdgeColor", {1, 1, 0, 1});
    Part(MeshKind::Box, Vec3(3.0f), material_);
    renderer_->Attach(world_);
    // The box covers the middle of the image.
    const int x0 = kWidth / 2 - 15, x1 = kWidth / 2 + 15, y0 = kHeight / 2 - 15, y1 = kHeight / 2 + 15;
    // A square of 30 by 30, so 900 pixels.
    const int area = (x1 - x0) * (y1 - y0);
    auto glow = [](const Rgb& c) { return c.r > 150 && c.g > 150 && c.b < 80; };
    // The end values are exact, while the middle is loose because the noise decides which pixels
    // go: at 0.5 between 90 and 810 of the 900 may remain.
    struct Case {
        float dissolve;
        int minShown, maxShown;  // pixels of the box still drawn
        bool edges;
    } cases[] = {
        {0.0f, area, area, false},
        {0.5f, area / 10, area * 9 / 10, true},
        {1.0f, 0, 0, false},
        {0.0f, area, area, false},  // whole again once the dissolve is over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dissolve);
        material_->SetFloat("_Dissolve", c.dissolve);
        const Image image = Frame();
        // Counts edge pixels as shown too, because they are part of the surface still drawn.
        const int shown = Count(image, x0, y0, x1, y1, [](const Rgb& p) { return !IsClear(p); });
        EXPECT_GE(shown, c.minShown);
        EXPECT_LE(shown, c.maxShown);
        // Also checks that the glow is absent at both ends: a whole surface must not have lit
        // edges, and a vanished one must not leave any behind.
        EXPECT_EQ(Count(image, x0, y0, x1, y1, glow) > 0, c.edges);
    }
}

TEST_F(RendererTest, OpacityBlendsASurfaceOverWhatLiesBehindAndZeroLeavesItOut) {
    // The red box is behind the veil as seen from z = -5: its front face is at 0.5, and the veil
    // stands around -1.
    Part(MeshKind::Box, Vec3(3.0f), material_).GetTransform().SetPosition({0, 0, 2});
    auto veil = std::make_shared<Material>();
    // Unlit keeps the light out of the result, so the blue depends on the two alpha values alone.
    veil->shader = "Unlit";
    veil->SetColor("_BaseColor", {0, 0, 1, 1});
    MeshRenderer& front = Part(MeshKind::Box, {3, 3, 0.1f}, veil);
    front.GetTransform().SetPosition({0, 0, -1});
    renderer_->Attach(world_);
    // Both ways to set opacity are tried separately, each at one half with the other at 1, and
    // must let the box through alike.
    struct Case {
        float alpha, baseAlpha;
        bool red, blue;
    } cases[] = {
        {1.0f, 1.0f, false, true},  // opaque: the veil hides the box
        {0.5f, 1.0f, true, true},   // half: both show
        {1.0f, 0.5f, true, true},   // the colour's alpha counts the same
        {0.0f, 1.0f, true, false},  // nothing: the box as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.alpha << " " << c.baseAlpha);
        // Both values are written for each case, so none inherits the opacity of the one before.
        veil->SetFloat("_Alpha", c.alpha);
        veil->SetColor("_BaseColor", {0, 0, 1, c.baseAlpha});
        const Rgb centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
        // Compares the outcome of the threshold with the expected flag, so a colour that should be
        // absent fails the test just as a missing one does.
        EXPECT_EQ(centre.r > 60, c.red) << Show(centre);
        EXPECT_EQ(centre.b > 60, c.blue) << Show(centre);
    }
}

TEST_F(RendererTest, RimLightsTheEdgeOfABodyAndNotItsMiddle) {
    Part(MeshKind::Sphere, Vec3(3.0f), material_);
    renderer_->Attach(world_);
    // The same view without a rim. Subtracting it leaves what the rim added and takes the ordinary
    // lighting out of the comparison.
    const Image plain = Frame();
    material_->SetColor("_RimColor", {0, 1, 0, 1});
    const Image rimmed = Frame();
    const int edge = kWidth / 2 + 21;  // just inside the sphere's outline
    const Rgb middle = Pixel(rimmed, kWidth / 2, kHeight / 2);
    // In the middle the surface faces the camera, so the rim may add fewer than 20 steps of green;
    // near the outline, where it turns away, it must add more than 80.
    EXPECT_LT(middle.g - Pixel(plain, kWidth / 2, kHeight / 2).g, 20) << Show(middle);
    const Rgb rim = Pixel(rimmed, edge, kHeight / 2);
    EXPECT_GT(rim.g - Pixel(plain, edge, kHeight / 2).g, 80) << Show(rim);
}

TEST_F(RendererTest, SkyAndAtmosphereFillTheBackgroundAndVeilTheDistance) {
    // The box stands 40 units past the origin, far enough for fog to matter and well inside the
    // far clip distance of 1000.
    Part(MeshKind::Box, Vec3(2.0f), material_).GetTransform().SetPosition({0, 0, 40});
    renderer_->Attach(world_);
    const Rgb farBox = Pixel(Frame(), kWidth / 2, kHeight / 2);
    // The last check of this test compares against this colour, so there is no point in going on
    // if it is wrong.
    ASSERT_TRUE(IsRed(farBox)) << Show(farBox);

    // A sky: the horizon colour at eye level, rising to the sky colour overhead.
    camera_->clearColor = {0.6f, 0.6f, 0.6f, 1};
    camera_->skyColor = {0.0f, 0.0f, 0.5f, 1};
    Image image = Frame();
    // Both points are near the left border, clear of the box: one near the top, one at eye level.
    // Grey has equal red and blue, while the sky colour has blue without red, so the difference
    // tells how far the sky has taken over.
    const Rgb top = Pixel(image, 4, 2), level = Pixel(image, 4, kHeight / 2);
    EXPECT_GT(top.b - top.r, 40) << Show(top);
    EXPECT_LT(std::abs(level.b - level.r), 30) << Show(level);

    // Fog and light from a global volume.
    Object& air = world_.CreateObject("Air");
    auto& volume = air.AddComponent<Volume>();
    auto settings = std::make_unique<AtmosphereVolume>();
    settings->fogColor = ColorParameter({0, 1, 0, 1});
    // A value in a volume counts once its override flag is set, so each setting here needs both
    // lines.
    settings->fogColor.overrideState = true;
    settings->fogDensity = ClampedFloatParameter(0.05f, 0.0f, 1.0f);
    settings->fogDensity.overrideState = true;
    // The profile takes ownership and `settings` is empty afterwards; the later changes go through
    // the profile instead.
    volume.profile.push_back(std::move(settings));
    image = Frame();
    const Rgb fogged = Pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(fogged.g, 150) << "forty units into the fog: mostly fog " << Show(fogged);
    EXPECT_GT(Pixel(image, 4, 2).g, 150) << "the fog veils the sky too";

    // Fog off again, the light tinted down: the box darkens.
    auto& atmosphere = static_cast<AtmosphereVolume&>(*volume.profile.front());
    // Clears the flags and leaves the values in place, which shows that the flag alone decides
    // whether the fog applies.
    atmosphere.fogDensity.overrideState = false;
    atmosphere.fogColor.overrideState = false;
    atmosphere.lightTint = ColorParameter({0.2f, 0.2f, 0.2f, 1});
    atmosphere.lightTint.overrideState = true;
    // The ambient part is tinted along with the direct light; otherwise it could keep the box
    // brighter than the limit below.
    atmosphere.ambientTint = ColorParameter({0.2f, 0.2f, 0.2f, 1});
    atmosphere.ambientTint.overrideState = true;
    const Rgb dim = Pixel(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_LT(dim.r, farBox.r - 40) << Show(dim);
}

TEST_F(RendererTest, ParticlesGlowAsSoftDotsInFrontAndHideBehindSurfaces) {
    // A green additive cloud at the origin and a blue alpha one behind a red box, out of sight.
    auto cloud = [this](const char* name, Vec3 at, Vec4 color, ParticleBlend blend) -> ParticleSystem& {
        Object& o = world_.CreateObject(name);
        // Inactive while its fields are filled in, so that the system starts with this burst and
        // these ranges when it is switched on below.
        o.SetActive(false);
        o.GetTransform().SetPosition(at);
        auto& s = o.AddComponent<ParticleSystem>();
        // The whole burst comes at time zero with no speed and a lifetime of ten seconds, so after
        // one step all 30 particles are alive and still on one spot.
        s.bursts = {{0.0f, 30}};
        s.startSpeed = {0.0f, 0.0f};
        s.startSize = {1.5f, 1.5f};
        s.startLifetime = {10.0f, 10.0f};
        // Start and end colour are equal, so the age of a particle cannot change the result.
        s.startColor = s.endColor = color;
        s.blend = blend;
        o.SetActive(true);
        return s;
    };
    ParticleSystem& front = cloud("Front", {0, 0, 0}, {0, 1, 0, 1}, ParticleBlend::Additive);
    cloud("Hidden", {0, 0, 6}, {0, 0, 1, 1}, ParticleBlend::Alpha);
    // A wall between the two clouds: the green one is in front at 0, the wall stands at 3, and the
    // blue one is behind at 6.
    Part(MeshKind::Box, Vec3(6.0f, 6.0f, 0.5f), material_).GetTransform().SetPosition({0, 0, 3});
    renderer_->Attach(world_);
    const Image image = Frame();
    // Checked before the pixels, so that a failure to emit is not mistaken for a failure to draw.
    ASSERT_EQ(front.ParticleCount(), 30);
    const Rgb center = Pixel(image, kWidth / 2, kHeight / 2);
    EXPECT_GT(center.g, 200) << "the additive dots add up at their centre";
    EXPECT_GT(center.r, 150) << "over the red box behind them";
    const Rgb rim = Pixel(image, kWidth / 2 + 40, kHeight / 2);
    EXPECT_LT(rim.g, center.g) << "a soft dot fades towards its rim";
    // Searches the whole image for pixels in which blue is the strongest channel, since the hidden
    // cloud could also leak out at the borders of the wall.
    EXPECT_EQ(Count(image, 0, 0, kWidth, kHeight, [](const Rgb& p) { return p.b > p.r && p.b > p.g; }), 0)
        << "the box hides the cloud behind it";
}

/// What the colour-grading filter makes of one display colour (0..255 per channel).
Rgb Graded(const Rgb& plain, const ColorGrading& g) {
    // Works on the scale 0 to 1 in the order lift, gain, gamma, saturation. The shader has to use
    // the same order, as swapping steps changes the numbers: gain after lift also scales what the
    // lift added.
    Vec3 c = Vec3(plain) / 255.0f;
    // Lift moves dark values most and leaves white alone: with 0.2, black goes from 0 to 0.2,
    // which is 51 of 255, while 1 stays 1.
    c = c + Vec3(g.lift) * (1.0f - c);
    // The lower bound comes before the power, which is undefined for a negative base. Gamma 2
    // takes the square root: 64 of 255 is about 0.25 and becomes 0.5, or 128.
    c = glm::pow(glm::max(c * Vec3(g.gain), Vec3(0.0f)), 1.0f / Vec3(g.gamma));
    // The Rec. 709 weights add up to 1, so a grey keeps its brightness whatever the saturation.
    const float luma = glm::dot(c, Vec3(0.2126f, 0.7152f, 0.0722f));
    // Saturation 0 gives the luma in all channels and 1 keeps the colour. The clamp is last
    // because lift and gain can leave the range.
    c = glm::clamp(glm::mix(Vec3(luma), c, g.saturation), 0.0f, 1.0f);
    return Rgb(glm::round(c * 255.0f));
}

TEST_F(RendererTest, ColorGradingChangesTheImageOnlyWhileEnabled) {
    material_->SetColor("_BaseColor", {0.4f, 0.1f, 0.1f, 1});  // mid-tones for the gamma to move
    Part(MeshKind::Box, Vec3(2.0f), material_);
    renderer_->Attach(world_);
    const Image plain = Frame();
    ColorGrading& grading = world_.Find("Camera")->AddComponent<ColorGrading>();
    // Switched off before a frame is drawn with it, so that the next image can be compared with
    // the plain one byte for byte.
    grading.SetEnabled(false);
    EXPECT_EQ(Frame().pixels, plain.pixels);  // disabled: exactly the plain image

    grading.SetEnabled(true);
    const Vec4 none(0.0f), one(1.0f);
    // Each case moves one setting and keeps the others neutral, so a failure points to one step of
    // the filter.
    struct Case {
        const char* what;
        Vec4 lift, gamma, gain;
        float saturation;
    } cases[] = {
        {"gain halves red", none, one, {0.5f, 1, 1, 1}, 1.0f},
        {"lift raises black", {0.2f, 0.2f, 0.2f, 0}, one, one, 1.0f},
        {"gamma brightens the mid-tones", none, {2, 2, 2, 1}, one, 1.0f},
        {"no saturation is grey", none, one, one, 0.0f},
    };
    const int cx = kWidth / 2, cy = kHeight / 2;  // the box; (2, 2) is the clear colour
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        grading.lift = c.lift;
        grading.gamma = c.gamma;
        grading.gain = c.gain;
        grading.saturation = c.saturation;
        const Image image = Frame();
        // Guards against a filter that does nothing: on the black background, gain and gamma leave
        // the colour as it is, so the comparisons there would pass without it.
        EXPECT_NE(image.pixels, plain.pixels);
        // The box shows the effect on a mid-tone and the background the effect on black, where
        // lift is the setting that matters.
        for (auto [x, y] : {std::pair{cx, cy}, std::pair{2, 2}}) {
            const Rgb got = Pixel(image, x, y), want = Graded(Pixel(plain, x, y), grading);
            const Rgb off = glm::abs(got - want);
            // Two steps are allowed because the expected colour starts from a pixel already
            // rounded to eight bits, and then both sides round again.
            EXPECT_LE(std::max({off.r, off.g, off.b}), 2) << Show(got) << " for " << Show(want);
        }
    }

    grading.SetEnabled(false);
    EXPECT_EQ(Frame().pixels, plain.pixels);
}

TEST_F(RendererTest, DebugViewTogglesOnF1AndDrawsWhatWasSubmittedThatFrame) {
    world_.CreateObject("Physics").AddComponent<LineFeeder>();
    KeySource keys;
    world_.SetInputSource(&keys);
    renderer_->Attach(world_);
    auto magenta = [](const Rgb& c) { return c.r > 60 && c.g < 30 && c.b > 60; };  // blended at the edges
    // The tests below count on this row and one to each side, 44 to 46, so that a line drawn
    // between two rows is still found.
    const int row = kHeight / 2;

    EXPECT_EQ(Count(Frame(), 0, row - 1, kWidth, row + 2, magenta), 0);  // off: nothing kept
    // Even while the view is off the feeder submits a line in each update, so the store must
    // refuse it or it would grow without end.
    EXPECT_TRUE(world_.System<DebugLines>().Vertices().empty());
    keys.f1 = true;
    Frame();  // went down: on from this frame's render, so shapes are kept from the next frame
    EXPECT_TRUE(renderer_->DebugView());
    // More than 80 magenta pixels are needed, so the line must cross much of the image, not just
    // leave a trace.
    EXPECT_GT(Count(Frame(), 0, row - 1, kWidth, row + 2, magenta), kWidth / 2);  // held: stays on
    EXPECT_TRUE(world_.System<DebugLines>().Vertices().empty());                  // drawn, then dropped
    // A frame with the key up is needed in between, or the next one would count as the same press
    // still held.
    keys.f1 = false;
    Frame();
    keys.f1 = true;
    EXPECT_EQ(Count(Frame(), 0, row - 1, kWidth, row + 2, magenta), 0);  // pressed again: off at once
    EXPECT_FALSE(renderer_->DebugView());
    // `keys` is local and dies before the fixture's world, which must not be left pointing to it.
    world_.SetInputSource(nullptr);
}

TEST_F(RendererTest, OverlayShapesSitInPixelsFromTheBottomLeft) {
    renderer_->Attach(world_);
    class Controls final : public Component {
        void Update() override {
            // Submitted again in each update, since the overlay holds shapes for the frame being
            // drawn.
            ScreenOverlay& overlay = GetWorld().System<ScreenOverlay>();
            overlay.Disc({20, 20}, 8, {1, 1, 0, 1});
            overlay.Ring({100, 60}, 10, 2, {0, 1, 1, 1});
        }
    };
    world_.CreateObject("UI").AddComponent<Controls>();
    const Image image = Frame();
    auto yellow = [](const Rgb& c) { return c.r > 240 && c.g > 240 && c.b < 20; };
    auto cyan = [](const Rgb& c) { return c.r < 20 && c.g > 240 && c.b > 240; };
    // Overlay heights count from the bottom and image rows from the top: 20 becomes row 90 - 1 -
    // 20 = 69.
    EXPECT_TRUE(yellow(Pixel(image, 20, kHeight - 1 - 20)));
    EXPECT_FALSE(yellow(Pixel(image, 20, 20)));                  // not from the top
    // Nine pixels from the centre lies on a band of width 2 at radius 10; height 60 becomes row
    // 29.
    EXPECT_TRUE(cyan(Pixel(image, 100 + 9, kHeight - 1 - 60)));  // on the ring
    EXPECT_TRUE(IsClear(Pixel(image, 100, kHeight - 1 - 60)));   // its hole
    renderer_->Detach();
    // Detaching has to drop the pending shapes and switch the overlay off, so that a world nobody
    // draws does not collect them.
    EXPECT_TRUE(world_.System<ScreenOverlay>().Discs().empty());
    EXPECT_FALSE(world_.System<ScreenOverlay>().Enabled());
}

TEST_F(RendererTest, DrawsOnlyWhileAttachedAndEitherTheWorldOrTheRendererMayGoFirst) {
    Part(MeshKind::Box, Vec3(2.0f), material_);
    renderer_->Attach(world_);
    EXPECT_TRUE(IsRed(Pixel(Frame(), kWidth / 2, kHeight / 2)));
    renderer_->Detach();
    // Shows up later, when the renderer is attached to this world again and the corner must be
    // blue.
    camera_->clearColor = {0, 0, 1, 1};
    EXPECT_TRUE(IsRed(Pixel(Frame(), kWidth / 2, kHeight / 2)));  // not drawn again
    EXPECT_FALSE(world_.System<DebugLines>().Enabled());

    {
        // Ends its life at the closing brace while the renderer is still attached, so the renderer
        // has to forget it then and must not follow a dead pointer in the Detach below.
        World other;  // goes before the renderer
        Object& eye = other.CreateObject("Camera");
        eye.AddComponent<RenderCamera>().clearColor = {0, 1, 0, 1};
        renderer_->Attach(other);
        other.Step(1.0 / 60.0);
        // Nothing but a camera is in this world, so any pixel shows its clear colour. The image is
        // read before the world goes.
        const Rgb green = Pixel(renderer_->ReadPixels(), 0, 0);
        EXPECT_TRUE(green.g > 200 && green.r < 20) << Show(green);
    }
    renderer_->Detach();  // nothing left to detach from
    renderer_->Attach(world_);
    const Rgb blue = Pixel(Frame(), 0, 0);
    EXPECT_TRUE(blue.b > 200 && blue.g < 20) << Show(blue);
    // The reverse order: the world outlives the renderer, and the step below would call a
    // destroyed object if the renderer had not unhooked itself.
    renderer_.reset();  // goes before the world: the world no longer calls it
    world_.Step(1.0 / 60.0);
}

TEST_F(RendererTest, TexturesLoadByNameUnderTheRootAndBadOnesDrawWhiteAfterOneWarning) {
    std::filesystem::create_directories(TextureRoot() / "textures");
    // Two by two pixels with three channels, each pixel (0, 0, 255).
    Image blue{2, 2, 3, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}};
    std::string error;
    ASSERT_TRUE(WritePng(TextureRoot() / "textures/blue.png", blue, error)) << error;
    // A copy, so the fixture's red material stays as it is. The base colour becomes white because
    // it multiplies the texture, and red would turn the blue to black.
    auto textured = std::make_shared<Material>(*material_);
    textured->SetColor("_BaseColor", Vec4(1.0f));
    textured->SetTexture("_BaseMap", "textures/blue.png");
    MeshRenderer& part = Part(MeshKind::Box, Vec3(2.0f), textured);
    renderer_->Attach(world_);
    Rgb centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(centre.b > 150 && centre.r < 30 && centre.g < 30) << Show(centre);

    // Begins after the good texture was drawn, so the count at the end covers the two bad names
    // alone.
    LogCapture log(world_.GetLog());
    // One file does not exist and the other name climbs out of the texture root; both must end the
    // same way.
    for (const char* bad : {"textures/missing.png", "../outside.png"}) {
        SCOPED_TRACE(bad);
        textured->SetTexture("_BaseMap", bad);
        // An extra frame before the one that is checked: each bad name is drawn twice, yet the
        // total below must be two warnings, not four.
        Frame();
        centre = Pixel(Frame(), kWidth / 2, kHeight / 2);
        EXPECT_TRUE(centre.r > 150 && centre.g > 150 && centre.b > 150) << Show(centre);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, bad));
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
    part.material = {};
    EXPECT_FALSE(IsClear(Pixel(Frame(), kWidth / 2, kHeight / 2)));  // no material: the default one
}

TEST_F(RendererTest, UnknownShaderAndMissingCameraAreWarnedOnceAndStillDraw) {
    // No built-in shader has this name, so the material must be drawn with another one that still
    // reads its red base colour.
    material_->shader = "Toon";
    Part(MeshKind::Box, Vec3(2.0f), material_);
    renderer_->Attach(world_);
    // Has to exist before the first frame, because that is when the warning comes.
    LogCapture log(world_.GetLog());
    Frame();
    material_->SetFloat("_DissolveRotate", 90.0f);  // a new parameter: resolved again, not warned again
    EXPECT_TRUE(IsRed(Pixel(Frame(), kWidth / 2, kHeight / 2)));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no shader named 'Toon'"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);

    // A disabled camera counts as none. Two frames follow, and the count may rise by just one,
    // from 1 to 2.
    camera_->SetEnabled(false);
    Frame();
    const Image image = Frame();
    EXPECT_FALSE(IsRed(Pixel(image, kWidth / 2, kHeight / 2)));
    // Each pixel is compared with the first one, so the image must be a single colour throughout:
    // 160 * 90 = 14400 matches.
    EXPECT_EQ(Count(image, 0, 0, kWidth, kHeight, [&](const Rgb& c) { return c == Pixel(image, 0, 0); }),
              kWidth * kHeight);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no RenderCamera"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(RendererTest, ShadowsDarkenTheFloorBehindAPartFromTheLight) {
    // A floor seen from above, a box standing on it, the sun 45 degrees up shining toward +z: the
    // box's shadow reaches one unit past it toward +z (up in the image).
    camera_->GetTransform().SetPosition({0, 8, 0});
    // Looks straight down from a height of 8, with the box in the centre of the image.
    camera_->GetTransform().SetEulerAngles({90, 0, 0});
    Object* sun = world_.Find("Sun");
    sun->GetTransform().SetEulerAngles({45, 0, 0});
    auto grey = std::make_shared<Material>();
    grey->SetFloat("_Specular", 0.0f);
    Part(MeshKind::Plane, {20, 1, 20}, grey);
    // Raised by half its height so that the unit box rests on the floor at 0 and its shadow starts
    // at its foot.
    Part(MeshKind::Box, Vec3(1.0f), material_).GetTransform().SetPosition({0, 0.5f, 0});
    renderer_->Attach(world_);
    auto brightness = [](const Rgb& c) { return c.r + c.g + c.b; };

    // The two frames differ in this flag alone, so a darker floor pixel can come from nothing but
    // the shadow.
    sun->GetComponent<DirectionalLight>()->shadows = false;
    const Image unshadowed = Frame();
    sun->GetComponent<DirectionalLight>()->shadows = true;
    const Image shadowed = Frame();
    int darker = 0, darkerBelow = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Leaves out the red box, which may shade itself, and asks for a drop of more than 40
            // out of 765, so that rounding does not count as shadow.
            const bool dark = !IsRed(Pixel(shadowed, x, y)) &&
                              brightness(Pixel(shadowed, x, y)) + 40 < brightness(Pixel(unshadowed, x, y));
            darker += dark ? 1 : 0;
            // Rows past the middle lie toward -z, the side the light comes from.
            darkerBelow += dark && y > kHeight / 2 ? 1 : 0;
        }
    EXPECT_GT(darker, 40);
    EXPECT_EQ(darkerBelow, 0);  // nothing on the side the light comes from
    // A corner of the floor far from the box must keep its brightness, which shows that turning
    // shadows on does not darken the lit floor as a whole.
    EXPECT_NEAR(brightness(Pixel(shadowed, 5, 5)), brightness(Pixel(unshadowed, 5, 5)), 3);

    // A dissolving caster casts its holes: near the end of its dissolve, hardly any shadow.
    material_->SetFloat("_Dissolve", 0.98f);
    const Image dissolved = Frame();
    int darkerDissolved = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            darkerDissolved += brightness(Pixel(dissolved, x, y)) + 40 < brightness(Pixel(unshadowed, x, y)) &&
                               !IsRed(Pixel(dissolved, x, y));
    // Compared with the full shadow measured above, not with a fixed number; a shadow that ignored
    // the dissolve would stay near that size and fail.
    EXPECT_LT(darkerDissolved, darker / 4);
    // Restored before the disc is tried, which uses the same material: dissolved, it would cast
    // next to nothing for the wrong reason.
    material_->SetFloat("_Dissolve", 0.0f);

    // Flat kinds are ground and decals: a disc stood up in the box's place (edge-on from above)
    // casts nothing.
    MeshRenderer& part = *world_.Find("Box")->GetComponent<MeshRenderer>();
    // Changes the kind in place, so the object keeps the name "Box" and its position above the
    // floor.
    part.mesh = MeshKind::Disc;
    part.size = {1.5f, 1, 1.5f};
    // Standing upright, the disc turns a broad face to the light and would cast a clear shadow if
    // its kind were not left out.
    part.GetTransform().SetEulerAngles({90, 0, 0});
    const Image flat = Frame();
    int darkened = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            darkened +=
                brightness(Pixel(flat, x, y)) + 40 < brightness(Pixel(unshadowed, x, y)) && !IsRed(Pixel(flat, x, y));
    EXPECT_LT(darkened, 5);
}

}  // namespace
}  // namespace vek::engine

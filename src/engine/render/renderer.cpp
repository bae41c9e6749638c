/*
 * Draws one world per frame with OpenGL into an offscreen image, which can then be blitted to the
 * window or read back. Init builds the programs, targets and meshes once. Render then takes the
 * frame through volumes, shadow map, opaque surfaces, sky, translucent surfaces, feature passes,
 * particles, grading, debug lines, interface and overlay. FrameSetup carries the per-frame values
 * between those steps, while MaterialBinding caches on each material what it resolves to for this
 * renderer. The steps share GL state and the choice of target, so their order matters, and the
 * same GL context must be current for every call, destruction included.
 */
#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_scene.h"
#include "engine/render/color_grading.h"
#include "engine/render/debug_draw.h"
#include "engine/render/directional_light.h"
#include "engine/render/driver_allocations.h"
#include "engine/render/gl_program.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_renderer.h"
#include "engine/render/pass_executor.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_scene.h"
#include "engine/render/screen_overlay.h"
#include "engine/render/shaders.h"
#include "engine/render/ui_batch.h"
#include "engine/render/ui_pass.h"
#include "engine/render/volume.h"

#include <epoxy/gl.h>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace vek::engine {

namespace {

constexpr int kShadowMapSize = 1024;      // texels per side
constexpr float kShadowHalfSize = 14.0f;  // scene units covered around the camera's focus
constexpr float kShadowDepth = 60.0f;     // scene units in front of and behind the focus
constexpr float kFocusDistance = 25.0f;   // farthest focus from the camera, scene units
// MainPass binds the shadow map here once and the draws after it leave it bound, so no material
// texture may be given unit 7.
constexpr int kShadowUnit = 7;            // material textures take units 0 up
// Linear values like the camera's own clear colour; both go through ToDisplay before they reach
// glClearColor.
constexpr Vec4 kDefaultClear{0.08f, 0.08f, 0.1f, 1.0f};
// Not of unit length (about 0.98), so Setup normalizes it before use.
constexpr Vec3 kDefaultLightDirection{0.35f, -0.8f, 0.45f};

// Starts at 1 because a fresh MaterialBinding holds renderer 0, which must match no renderer. A
// counter, unlike an address, is not reused when one renderer is destroyed and another takes its
// memory, so a stale binding cannot pass for a current one.
std::atomic<uint64_t> nextSerial{1};

// These three layouts are spelled out again in the attribute setup of Init and of the mesh Upload.
// A field added to one of the structs needs a matching change there and in the shader that reads
// it.
static_assert(sizeof(ScreenDisc) == 8 * sizeof(float), "overlay instances are uploaded as two vec4");
static_assert(sizeof(DebugVertex) == 7 * sizeof(float), "debug vertices are uploaded as vec3 + vec4");
static_assert(sizeof(MeshVertex) == 8 * sizeof(float), "mesh vertices are uploaded as vec3 + vec3 + vec2");

// Gamma-encodes a linear colour for the 8-bit target and drops its alpha. The clamp comes first
// because pow is undefined for negative bases. For example 0.5 becomes about 0.73 and 0.08 about
// 0.32.
Vec3 ToDisplay(const Vec4& linear) { return glm::pow(Vec3(glm::clamp(linear, 0.0f, 1.0f)), Vec3(1.0f / 2.2f)); }

// Plain handles without a destructor: copies name the same GL objects, and whoever stores one
// calls Release exactly once. A zero vao marks a slot that was never filled.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLuint ibo = 0;
    GLsizei indexCount = 0;
};

// Makes a static indexed mesh with position, normal and uv at attributes 0, 1 and 2. The indices
// are 16-bit, matching the GL_UNSIGNED_SHORT of the draw calls, so a mesh can address at most
// 65536 vertices.
GpuMesh Upload(const MeshData& data) {
    GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glGenBuffers(1, &mesh.ibo);
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The element buffer binding is stored in the bound vertex array, so this must happen while
    // mesh.vao is bound; draws later bind only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // Each glVertexAttribPointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment,
    // which is why the vbo is bound before this point.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Unbinding keeps a later element buffer bind from silently replacing the index buffer
    // recorded in this mesh.
    glBindVertexArray(0);
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    return mesh;
}

// Zeroing the handles afterwards makes a second Release harmless, since GL ignores deletes of name
// 0.
void Release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    glDeleteBuffers(1, &mesh.vbo);
    glDeleteBuffers(1, &mesh.ibo);
    mesh = {};
}

/// A growable stream buffer with its vertex array (debug lines, overlay shapes).
struct StreamBuffer {
    GLuint vao = 0;
    GLuint vbo = 0;
    size_t capacity = 0;  // bytes

    // Writes the data at the start of the buffer, growing it first when it is too small. Capacity
    // at least doubles: with 1000 bytes, a request for 1200 gives 2000 and one for 5000 gives
    // 5000. Growth respecifies the storage under the same buffer name, so the attributes recorded
    // in the vertex array stay valid.
    void Upload(const void* data, size_t bytes) {
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        // Capacity never shrinks, so a steady load soon stops allocating. The old contents are
        // lost on growth, which is fine because the whole range in use is rewritten below.
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

/// A material shader and the locations of what the engine gives it.
struct MeshProgram {
    // Declared first on purpose: members are initialized in declaration order, and all the
    // locations below are looked up through it.
    std::unique_ptr<GlProgram> program;
    // A uniform that a shader lacks is expected to have location -1, which glUniform calls ignore,
    // so MainPass can set the whole list on every program.
    int model, normalMatrix, viewProj, viewRotation, shadowMatrix, tint, cameraPos, lightDir, lightColor, ambient,
        fogColor, fogDensity, shadowMap, shadowOn;
    int dissolve, noiseScale;  // material indices of "_Dissolve" and "_NoiseScale", or -1
    int alpha, baseColor;      // material indices of "_Alpha" and "_BaseColor", or -1
    /// The variant drawn while the surface does not dissolve (null: this one), and for a variant,
    /// per material uniform the index of the same uniform in the full shader's list.
    const MeshProgram* solid = nullptr;
    // Filled by Init for variants only; empty means the program's own indices apply. If the full
    // shader lists A, B, C and the variant A, C, this holds 0, 2. An entry of -1 marks a uniform
    // the full shader does not have, which is then drawn with its default or the white texture.
    std::vector<int> fullIndex;

    explicit MeshProgram(std::unique_ptr<GlProgram> p)
        : program(std::move(p)),
          model(program->Location("u_Model")),
          normalMatrix(program->Location("u_NormalMatrix")),
          viewProj(program->Location("u_ViewProj")),
          viewRotation(program->Location("u_ViewRotation")),
          shadowMatrix(program->Location("u_ShadowMatrix")),
          tint(program->Location("u_Tint")),
          cameraPos(program->Location("u_CameraPos")),
          lightDir(program->Location("u_LightDir")),
          lightColor(program->Location("u_LightColor")),
          ambient(program->Location("u_Ambient")),
          fogColor(program->Location("u_FogColor")),
          fogDensity(program->Location("u_FogDensity")),
          shadowMap(program->Location("u_ShadowMap")),
          shadowOn(program->Location("u_ShadowOn")),
          dissolve(program->MaterialIndex("_Dissolve")),
          noiseScale(program->MaterialIndex("_NoiseScale")),
          alpha(program->MaterialIndex("_Alpha")),
          baseColor(program->MaterialIndex("_BaseColor")) {}
};

/// What a material resolves to for one renderer: its shader and, per material uniform of that
/// shader, where the value lives (nullptr: the shader's default) or which texture to bind.
struct MaterialBinding final : MaterialCache {
    // The binding is current only while both this and the revision match, as checked in Bind. The
    // starting values match no renderer.
    uint64_t renderer = 0;
    uint64_t revision = 0;
    // Always a full shader, never a variant. Both arrays below follow the order of this shader's
    // uniforms, and DrawSurface maps the indices when it draws with the variant.
    const MeshProgram* shader = nullptr;
    // The pointers are read at draw time, so a number changed in place shows up without rebinding.
    // They must not be used after the material's storage for them has moved, which is why a new
    // revision refills them.
    std::vector<const float*> values;
    std::vector<GLuint> textures;

    // First component of a uniform's current value, or of the shader's default when the material
    // sets none. The index must be 0 or above; callers test for -1 first.
    float Float(int index) const {
        const MaterialUniform& u = shader->program->MaterialUniforms()[static_cast<size_t>(index)];
        return values[static_cast<size_t>(index)] ? *values[static_cast<size_t>(index)] : u.fallback.x;
    }
    /// "_Alpha" times the alpha of "_BaseColor", as the shader computes it.
    float Opacity() const {
        // A shader without one of the two uniforms counts it as 1. With "_Alpha" 0.5 and a base
        // colour alpha of 0.8 the result is 0.4, which sends the surface to the translucent list
        // and out of the shadow map.
        float opacity = shader->alpha >= 0 ? Float(shader->alpha) : 1.0f;
        if (shader->baseColor >= 0) {
            const auto i = static_cast<size_t>(shader->baseColor);
            opacity *= values[i] ? values[i][3] : shader->program->MaterialUniforms()[i].fallback.w;
        }
        return opacity;
    }
};

/// Ties a renderer to the world it is attached to: when the world goes first, the renderer
/// forgets it (its frame hook went with the world), so either may be destroyed first.
struct RendererLink final : WorldSystem {
    explicit RendererLink(World&) {}
    // Clearing the pointer makes the renderer's later Detach return at once instead of reaching
    // into a world that no longer exists.
    ~RendererLink() override {
        if (attached) *attached = nullptr;
    }
    // Points at Impl::world itself, so the Impl must outlive the link or unset it first; Detach
    // does the latter.
    World** attached = nullptr;  // the attached renderer's world pointer
};

/// Everything that stays the same for all draws of one frame.
struct FrameSetup {
    Mat4 view;
    Mat4 projection;
    Mat4 viewProj;
    // Filled only when shadows is true. It is uploaded regardless, together with a zero
    // u_ShadowOn.
    Mat4 shadowMatrix;
    Vec3 cameraPos;
    // The direction the light travels, so the way to the sun is its negative.
    Vec3 lightDir;
    Vec3 lightColor;
    Vec3 ambient;
    Vec3 fogColor;
    float fogDensity;
    bool shadows;
};

}  // namespace

// Owns every GL object of the renderer. Handles start at 0 and locations at -1, so an Impl whose
// Init stopped halfway can still be destroyed.
struct Renderer::Impl {
    uint64_t serial = nextSerial++;
    RendererSettings settings;
    GLuint fbo = 0, colorBuffer = 0, depthBuffer = 0;  // drawn into, multisampled when asked
    // Equals fbo when there is one sample per pixel. Code that compares the two is asking whether
    // a resolve step exists at all, and the destructor compares them to avoid deleting the same
    // framebuffer twice.
    GLuint resolved = 0, resolvedColor = 0;            // the finished image (when multisampled)
    int samples = 1;
    GLuint shadowFbo = 0, shadowMap = 0;
    std::vector<MeshProgram> shaders;       // material shaders, "Lit" first
    // MeshProgram::solid points into this vector, and bindings point into `shaders`, so neither
    // may grow or be reordered after Init.
    std::vector<MeshProgram> solidShaders;  // their variants without the dissolve, in that order
    std::unique_ptr<GlProgram> shadow, solidShadow, sky, lines, overlay;
    GLuint emptyVao = 0;  // for draws that make their vertices in the shader
    /// This frame's surfaces by distance from the eye: opaque ones drawn nearest first (what is
    /// hidden is never shaded), translucent ones after them, farthest first.
    std::vector<std::pair<float, const MeshRenderer*>> opaque, translucent;
    std::unique_ptr<ParticleRenderer> particles;
    std::unique_ptr<PassExecutor> passes;
    // Refilled each frame by QueuePasses. It holds plain pointers to passes, which must stay alive
    // until the last Run of the frame.
    RenderPassQueue queue;
    GLuint normalBuffer = 0;                                // the main pass's normals, when a pass asks
    GLuint inputFbo = 0, inputDepth = 0, inputNormals = 0;  // their resolved textures
    std::unique_ptr<UiPass> interface;                      // made when a world first has an interface
    // Set after the first failed attempt so that the build is not retried, nor the error logged,
    // on every frame.
    bool interfaceFailed = false;
    int shadowModel = -1, shadowMatrix = -1, shadowDissolve = -1, shadowNoise = -1;
    int solidShadowModel = -1, solidShadowMatrix = -1;
    int linesViewProj = -1, overlayScreen = -1;
    int skyInverse = -1, skyHorizon = -1, skyZenith = -1, skyGround = -1, skySunDir = -1, skySunColor = -1,
        skyFogColor = -1, skyFogAmount = -1;
    // The capsule's slot stays empty, because a capsule's mesh depends on its height.
    std::array<GpuMesh, kMeshKindCount> meshes{};  // by kind; capsules live in `capsules`
    std::vector<std::pair<float, GpuMesh>> capsules;
    StreamBuffer lineStream, overlayStream;
    GLuint white = 0;
    std::unordered_map<std::string, GLuint> textures;  // by name; failed loads map to `white`
    Material defaultMaterial;
    // Set only between Attach and Detach. RendererLink may null it from the world's side.
    World* world = nullptr;
    int hook = 0;
    bool debugView = false;
    bool warnedNoCamera = false;

    ~Impl();
    bool Init(std::string& error);
    void Render(World& w);
    FrameSetup Setup(const RenderCamera& camera, const DirectionalLight* light, const AtmosphereVolume& air) const;
    void DrawSky(const RenderCamera& camera, const FrameSetup& frame);
    // `current` and `culling` mirror the GL program and the cull state from one draw to the next,
    // so redundant switches are skipped. A caller that changes either behind its back must update
    // them too, as MainPass does after the sky.
    void DrawSurface(const MeshRenderer& renderer, const MaterialBinding& binding, const MeshProgram*& current,
                     bool& culling);
    void ShadowPass(const RenderScene& scene, const FrameSetup& frame, Log& log);
    void MainPass(const RenderScene& scene, const RenderCamera& camera, const FrameSetup& frame, Log& log);
    /// Makes the normal target of the frame and the input textures, once.
    void MakeInputTargets();
    /// Copies the frame's depth and normals into the input textures.
    void ResolveInputs();
    /// The features' passes for this camera, queued and set up.
    void QueuePasses(World& w, const CameraFrame& camera, Log& log);
    void DrawLines(DebugLines& debug, const Mat4& viewProj);
    void DrawOverlay(ScreenOverlay& overlay);
    void DrawInterface(UiBatch& batch, Log& log);
    const GpuMesh& MeshFor(const PrimitiveFit& fit);
    const MaterialBinding& Bind(const Material& material, Log& log);
    const MaterialBinding& BindOf(const MeshRenderer& renderer, Log& log) {
        return Bind(renderer.material ? *renderer.material.Get() : defaultMaterial, log);
    }
    GLuint Texture(const std::string& name, Log& log);
    Mat4 ModelMatrix(const MeshRenderer& renderer, PrimitiveFit& fit) const;
};

// Needs the GL context to be current. Deleting name 0 is a no-op in GL, so members that were never
// created need no test.
Renderer::Impl::~Impl() {
    for (GpuMesh& mesh : meshes)
        if (mesh.vao) Release(mesh);
    for (auto& [height, mesh] : capsules) Release(mesh);
    for (StreamBuffer* s : {&lineStream, &overlayStream}) {
        glDeleteVertexArrays(1, &s->vao);
        glDeleteBuffers(1, &s->vbo);
    }
    // Several names can map to the shared white texture, which is skipped here and deleted once
    // below.
    for (auto& [name, id] : textures)
        if (id != white) glDeleteTextures(1, &id);
    glDeleteTextures(1, &white);
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteTextures(1, &shadowMap);
    glDeleteTextures(1, &inputDepth);
    glDeleteTextures(1, &inputNormals);
    glDeleteFramebuffers(1, &inputFbo);
    glDeleteRenderbuffers(1, &normalBuffer);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteRenderbuffers(1, &colorBuffer);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &fbo);
    if (resolved != fbo) {
        glDeleteRenderbuffers(1, &resolvedColor);
        glDeleteFramebuffers(1, &resolved);
    }
}

// Builds everything that does not depend on a world. On the first failure it fills `error` and
// returns false, leaving whatever was already made to the destructor.
bool Renderer::Impl::Init(std::string& error) {
    if (settings.width <= 0 || settings.height <= 0) {
        error = "the render target needs a size above 0";
        return false;
    }
    for (const ShaderSource& source : MaterialShaders()) {
        auto program = GlProgram::Build(source, error);
        if (!program) return false;
        shaders.emplace_back(std::move(program));
    }
    // Without the reserve, emplace_back could move the variants and leave the `solid` pointers set
    // in earlier rounds dangling.
    solidShaders.reserve(shaders.size());  // the full shaders point at their variants
    for (const ShaderSource& source : SolidMaterialShaders()) {
        auto program = GlProgram::Build(source, error);
        if (!program) return false;
        MeshProgram& solid = solidShaders.emplace_back(std::move(program));
        // Pairs variant and full shader by position alone, so the solid list must follow the order
        // of the full list and must not be longer.
        MeshProgram& full = shaders[solidShaders.size() - 1];
        const std::vector<MaterialUniform>& all = full.program->MaterialUniforms();
        for (const MaterialUniform& u : solid.program->MaterialUniforms()) {
            const auto it =
                std::find_if(all.begin(), all.end(), [&](const MaterialUniform& f) { return f.name == u.name; });
            solid.fullIndex.push_back(it == all.end() ? -1 : static_cast<int>(it - all.begin()));
        }
        full.solid = &solid;
    }
    if (!(shadow = GlProgram::Build(ShadowShader(), error))) return false;
    if (!(solidShadow = GlProgram::Build(SolidShadowShader(), error))) return false;
    if (!(sky = GlProgram::Build(SkyShader(), error))) return false;
    if (!(lines = GlProgram::Build(LineShader(), error))) return false;
    if (!(overlay = GlProgram::Build(OverlayShader(), error))) return false;
    if (!(particles = ParticleRenderer::Create(error))) return false;
    passes = PassExecutor::Create(
        settings.width, settings.height, settings.textureRoot,
        [this](const std::string& name, Log& log) { return Texture(name, log); }, error);
    if (!passes) return false;

    shadowModel = shadow->Location("u_Model");
    shadowMatrix = shadow->Location("u_ShadowMatrix");
    shadowDissolve = shadow->Location("u_Dissolve");
    shadowNoise = shadow->Location("u_NoiseScale");
    solidShadowModel = solidShadow->Location("u_Model");
    solidShadowMatrix = solidShadow->Location("u_ShadowMatrix");
    skyInverse = sky->Location("u_InverseViewProj");
    skyHorizon = sky->Location("u_Horizon");
    skyZenith = sky->Location("u_Zenith");
    skyGround = sky->Location("u_Ground");
    skySunDir = sky->Location("u_SunDir");
    skySunColor = sky->Location("u_SunColor");
    skyFogColor = sky->Location("u_FogColor");
    skyFogAmount = sky->Location("u_FogAmount");
    glGenVertexArrays(1, &emptyVao);
    linesViewProj = lines->Location("u_ViewProj");
    overlayScreen = overlay->Location("u_ScreenSize");

    // The frame's target, and with multisampling the single-sampled image it resolves into.
    GLint maxSamples = 1;
    // The request is clamped to what the driver supports: with a limit of 4, asking for 8 gives 4,
    // and asking for 0 or less gives 1.
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::clamp(settings.samples, 1, std::max(1, static_cast<int>(maxSamples)));
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colorBuffer);
    glGenRenderbuffers(1, &depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer);
    // A sample count of 0 makes ordinary single-sampled storage, so one call serves both cases.
    // Colour and depth must get the same count or the framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, settings.width,
                                     settings.height);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_DEPTH_COMPONENT24, settings.width,
                                     settings.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen render target is not complete";
        return false;
    }
    // From here on `resolved` names the finished image whichever way the frame is drawn; only
    // multisampling gives it a framebuffer of its own, and that one has colour but no depth.
    resolved = fbo;
    if (samples > 1) {
        glGenFramebuffers(1, &resolved);
        glGenRenderbuffers(1, &resolvedColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, settings.width, settings.height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolved);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the resolved render target is not complete";
            return false;
        }
    }

    // The shadow map, read with depth comparison (2 x 2 filtered by the sampler).
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    SetTextureSampling(GL_LINEAR);
    // Turns lookups into comparisons: the sampler returns how much of the footprint passes
    // "reference <= stored depth" rather than the depth itself. With linear filtering the results
    // of neighbouring texels are blended.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise
    // some drivers report the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the shadow map target is not complete";
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    // Stands in wherever a texture is missing. Multiplying by white leaves a colour as it is, so
    // shaders need no separate path for untextured materials.
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Capsules are left out here and built by MeshFor when a height is first seen.
    for (int k = 0; k < kMeshKindCount; ++k)
        if (static_cast<MeshKind>(k) != MeshKind::Capsule)
            meshes[static_cast<size_t>(k)] = Upload(BuildPrimitiveMesh(static_cast<MeshKind>(k)));

    // Only the layout is recorded here; the buffer gets its storage on the first
    // StreamBuffer::Upload.
    glGenVertexArrays(1, &lineStream.vao);
    glGenBuffers(1, &lineStream.vbo);
    glBindVertexArray(lineStream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, lineStream.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DebugVertex),
                          reinterpret_cast<void*>(offsetof(DebugVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DebugVertex),
                          reinterpret_cast<void*>(offsetof(DebugVertex, color)));

    glGenVertexArrays(1, &overlayStream.vao);
    glGenBuffers(1, &overlayStream.vbo);
    glBindVertexArray(overlayStream.vao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayStream.vbo);
    glEnableVertexAttribArray(0);
    // Takes the four floats that start at `center`, so what follows the centre in the struct
    // travels in the same attribute.
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenDisc),
                          reinterpret_cast<void*>(offsetof(ScreenDisc, center)));
    // A divisor of 1 advances the attribute once per instance, so all four corners of a disc read
    // the same entry.
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ScreenDisc),
                          reinterpret_cast<void*>(offsetof(ScreenDisc, color)));
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);

    defaultMaterial.name = "Default";
    defaultMaterial.shader = "Lit";
    // GL errors stay recorded until they are read, so this one test covers the setup calls above
    // that have no check of their own.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the renderer";
        return false;
    }
    return true;
}

// Returns the shared mesh of a kind, or for a capsule the one built for exactly this height,
// making it on first use. Each distinct height keeps its own mesh until the renderer is destroyed.
// The reference may be invalidated by the next call that adds a capsule, so use it at once.
const GpuMesh& Renderer::Impl::MeshFor(const PrimitiveFit& fit) {
    if (fit.kind != MeshKind::Capsule) return meshes[static_cast<size_t>(fit.kind)];
    for (const auto& [height, mesh] : capsules)
        if (height == fit.capsuleHeight) return mesh;
    capsules.emplace_back(fit.capsuleHeight, Upload(BuildPrimitiveMesh(MeshKind::Capsule, fit.capsuleHeight)));
    return capsules.back().second;
}

// Looks a texture up by name and loads it from the content root on first use. Every outcome is
// cached, failures as white, so a bad name warns once and is not read from disk again. The key is
// the name as written, so two spellings of one path are loaded separately.
GLuint Renderer::Impl::Texture(const std::string& name, Log& log) {
    if (name.empty()) return white;
    if (auto it = textures.find(name); it != textures.end()) return it->second;
    GLuint id = white;
    // Normalizing first lets the test below look at the first path element alone: "a/../b.png"
    // becomes "b.png" and is accepted, while "a/../../b.png" becomes "../b.png" and is refused.
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    Image image;
    std::string error;
    // The empty test must come before begin() is dereferenced, since an empty path has no first
    // element.
    if (settings.textureRoot.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == "..") {
        log.Warn("texture '{}': not a path inside the content root; drawing white", name);
    } else if (!ReadImage(settings.textureRoot / relative, image, error)) {
        log.Warn("texture '{}': {}; drawing white", name, error);
    } else {
        glGenTextures(1, &id);
        glBindTexture(GL_TEXTURE_2D, id);
        // Reads four bytes per pixel, so the image must hold width * height * 4 bytes. Rows of
        // such pixels also meet GL's default unpack alignment of 4.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
        // Needed because the minifying filter below reads mipmaps; without the full chain the
        // texture would be incomplete.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    textures.emplace(name, id);
    return id;
}

// Resolves a material to a shader, value pointers and texture names, and stores the result on the
// material. The usual call is just the comparison below, so the passes may ask for the same
// binding several times per frame. A material drawn by two renderers in turn is resolved anew at
// each change of renderer.
const MaterialBinding& Renderer::Impl::Bind(const Material& material, Log& log) {
    // The cast gives null for a missing cache and for one of another type; both are replaced.
    auto* binding = dynamic_cast<MaterialBinding*>(material.RenderCache());
    if (binding && binding->renderer == serial && binding->revision == material.Revision()) return *binding;
    const bool first = !binding;
    if (first) {
        auto made = std::make_unique<MaterialBinding>();
        binding = made.get();
        // The material takes ownership of the binding. The raw pointer taken before the move still
        // names the same object.
        material.SetRenderCache(std::move(made));
    }
    binding->renderer = serial;
    binding->revision = material.Revision();
    // "Lit" is first in the list and serves as the fallback for an empty or unknown shader name.
    binding->shader = &shaders.front();
    if (!material.shader.empty()) {
        auto it = std::find_if(shaders.begin(), shaders.end(),
                               [&](const MeshProgram& s) { return s.program->Name() == material.shader; });
        if (it != shaders.end())
            binding->shader = &*it;
        else if (first)  // once per material, not again when parameters are added
            log.Warn("material '{}': no shader named '{}'; drawing it with 'Lit'", material.name, material.shader);
    }
    const std::vector<MaterialUniform>& uniforms = binding->shader->program->MaterialUniforms();
    binding->values.assign(uniforms.size(), nullptr);
    // Only texture uniforms get an entry; the others keep 0, and DrawSurface does not read those.
    binding->textures.assign(uniforms.size(), 0);
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const MaterialUniform& u = uniforms[i];
        binding->values[i] = MaterialValue(material, u);
        if (u.kind == ParameterKind::Texture) {
            const std::string* texture = material.FindTexture(u.name);
            // An empty name, used when the material sets no texture, yields white from Texture
            // without a warning.
            binding->textures[i] = Texture(texture ? *texture : std::string(), log);
        }
    }
    return *binding;
}

Mat4 Renderer::Impl::ModelMatrix(const MeshRenderer& renderer, PrimitiveFit& fit) const {
    fit = FitPrimitive(renderer.mesh, renderer.size);
    // The fit's scale stands on the right, so it shapes the unit mesh in its own space before the
    // object's transform places it. `fit` is handed back because the caller needs it to pick the
    // mesh.
    return renderer.GetTransform().LocalToWorld() * glm::scale(Mat4(1.0f), fit.scale);
}

// Gathers camera, light and atmosphere into the values shared by all draws of the frame. The
// volume stack must already be updated for this camera, since `air` comes from it. A null light
// gives a white default light without shadows.
FrameSetup Renderer::Impl::Setup(const RenderCamera& camera, const DirectionalLight* light,
                                 const AtmosphereVolume& air) const {
    FrameSetup frame{};
    const Transform& eye = camera.GetTransform();
    const float aspect = static_cast<float>(settings.width) / static_cast<float>(settings.height);
    frame.view = camera.ViewMatrix();
    frame.projection = camera.ProjectionMatrix(aspect);
    frame.viewProj = frame.projection * frame.view;
    frame.cameraPos = eye.Position();
    frame.fogColor = Vec3(air.fogColor.overrideState ? air.fogColor.value : camera.clearColor);
    // The first term grows as the far plane comes nearer and the volume's density adds to it. A
    // far clip of 120 with a volume density of 0.02 gives 0.01 + 0.02 = 0.03. DrawSky subtracts
    // the same first term, so the two expressions must change together.
    frame.fogDensity = 1.2f / camera.farClip + air.fogDensity.Value();
    if (light) {
        frame.lightDir = light->GetTransform().Forward();
        frame.lightColor = Vec3(light->color) * light->intensity;
        frame.ambient = Vec3(light->ambient);
        frame.shadows = light->shadows;
    } else {
        frame.lightDir = glm::normalize(kDefaultLightDirection);
        frame.lightColor = Vec3(1.0f);
        frame.ambient = Vec3(0.3f);
        frame.shadows = false;
    }
    frame.lightColor *= Vec3(air.lightTint.value);
    frame.ambient *= Vec3(air.ambientTint.value);
    // Must follow the choice of light above, because it reads lightDir and leaves shadowMatrix
    // untouched when shadows are off.
    if (frame.shadows) {
        // Shadows cover a square around where the camera looks at the ground, snapped to whole
        // texels so they do not shimmer as the camera moves.
        const Vec3 forward = eye.Forward();
        // Looking level or upward never meets the ground, so the focus is put 12.5 units ahead.
        // Looking down, it is the distance at which the view ray reaches y = 0: from height 10
        // with forward.y -0.5 that is 20, while with -0.2 it would be 50 and is cut to 25.
        float distance = kFocusDistance * 0.5f;
        if (forward.y < -0.05f && frame.cameraPos.y > 0.0f)
            distance = std::min(frame.cameraPos.y / -forward.y, kFocusDistance);
        const Vec3 focus = frame.cameraPos + forward * distance;
        // The light's view sits at the world origin rather than at the focus, so its texel grid
        // stays put while the camera moves. That is what makes the snapping below work.
        const Mat4 lightView = ViewFromPose(Vec3(0.0f), LookRotation(frame.lightDir).value_or(IdentityQuat()));
        Vec3 center = Vec3(lightView * Vec4(focus, 1.0f));
        // One texel is 28 / 1024, about 0.0273 units. A centre of 1.0 lies 36.57 texels out and is
        // moved to 36 texels, or 0.984.
        const float texel = 2.0f * kShadowHalfSize / kShadowMapSize;
        center.x = std::floor(center.x / texel) * texel;
        center.y = std::floor(center.y / texel) * texel;
        // View space looks along negative z, so the focus lies at distance -center.z. A negative
        // near value is valid for an orthographic projection, and casters behind the focus need
        // it.
        const Mat4 projection =
            glm::ortho(center.x - kShadowHalfSize, center.x + kShadowHalfSize, center.y - kShadowHalfSize,
                       center.y + kShadowHalfSize, -center.z - kShadowDepth, -center.z + kShadowDepth);
        frame.shadowMatrix = projection * lightView;
    }
    return frame;
}

void Renderer::Impl::DrawSky(const RenderCamera& camera, const FrameSetup& frame) {
    Mat4 rotation = frame.view;
    // Drops the camera's translation, so the inverse turns screen positions into pure directions
    // and the sky does not shift as the camera moves.
    rotation[3] = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const Mat4 inverse = glm::inverse(frame.projection * rotation);
    const Vec3 horizon(camera.clearColor);
    // Fog that hides the far wall at a hundred units hides the sky too.
    const float fogAmount = 1.0f - std::exp(-(frame.fogDensity - 1.2f / camera.farClip) * 100.0f);
    // A sky at the far plane has the same depth as the cleared buffer, 1.0, and the default
    // GL_LESS would reject it everywhere.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky->Id());
    glUniformMatrix4fv(skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(skyHorizon, 1, glm::value_ptr(horizon));
    glUniform3fv(skyZenith, 1, glm::value_ptr(Vec3(camera.skyColor)));
    glUniform3fv(skyGround, 1, glm::value_ptr(horizon * 0.55f));
    const Vec3 toSun = -frame.lightDir;
    glUniform3fv(skySunDir, 1, glm::value_ptr(toSun));
    glUniform3fv(skySunColor, 1, glm::value_ptr(frame.lightColor));
    glUniform3fv(skyFogColor, 1, glm::value_ptr(frame.fogColor));
    glUniform1f(skyFogAmount, std::clamp(fogAmount, 0.0f, 1.0f));
    glBindVertexArray(emptyVao);
    // Three vertices made in the shader from their index. Core profiles still require a vertex
    // array to be bound, hence the empty one.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Depth state is restored here, but culling stays off and the sky's program stays in use;
    // MainPass corrects its own record of both.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Fills the depth map as seen from the light. It leaves the shadow framebuffer, its viewport and
// disabled culling behind, so Render binds the frame's target and MainPass sets the cull state
// again.
void Renderer::Impl::ShadowPass(const RenderScene& scene, const FrameSetup& frame, Log& log) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);  // flat parts cast shadows from either side
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, more so on slopes, so a surface does
    // not shadow itself through rounding.
    glPolygonOffset(2.0f, 4.0f);
    // A uniform belongs to the program in use when it is set, so the matrix is given to both
    // programs once before any draw.
    glUseProgram(shadow->Id());
    glUniformMatrix4fv(shadowMatrix, 1, GL_FALSE, glm::value_ptr(frame.shadowMatrix));
    glUseProgram(solidShadow->Id());
    glUniformMatrix4fv(solidShadowMatrix, 1, GL_FALSE, glm::value_ptr(frame.shadowMatrix));
    // Must agree with the glUseProgram just above, because the loop switches programs only when
    // this value changes.
    bool solid = true;  // the program in use
    for (const MeshRenderer* renderer : scene.Renderers()) {
        // Ground and decals (flat kinds) lie under what they would shade, and veils and mist are
        // air: none of them casts a shadow. The floor alone would fill the whole map.
        if (IsFlat(renderer->mesh)) continue;
        const MaterialBinding& binding = BindOf(*renderer, log);
        if (binding.Opacity() < 1.0f) continue;
        PrimitiveFit fit{};
        const Mat4 model = ModelMatrix(*renderer, fit);
        const MeshProgram& shader = *binding.shader;
        // The depth map is the nearest depth whatever the order of the draws, so the programs
        // may alternate freely.
        const float dissolve = shader.dissolve >= 0 ? binding.Float(shader.dissolve) : 0.0f;
        // With the solid program in use and a dissolve of 0.3 the right side is false, so the flag
        // flips and the dissolving program is bound. Further dissolving surfaces then need no
        // switch.
        if (solid != !(dissolve > 0.0f)) {
            solid = !solid;
            glUseProgram(solid ? solidShadow->Id() : shadow->Id());
        }
        if (solid) {
            glUniformMatrix4fv(solidShadowModel, 1, GL_FALSE, glm::value_ptr(model));
        } else {
            glUniform1f(shadowDissolve, dissolve);
            // A material shader without a noise scale falls back to 1. Sharing the material's
            // dissolve and scale lets the shadow follow the holes in the surface.
            glUniform1f(shadowNoise, shader.noiseScale >= 0 ? binding.Float(shader.noiseScale) : 1.0f);
            glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(model));
        }
        const GpuMesh& mesh = MeshFor(fit);
        glBindVertexArray(mesh.vao);
        glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Draws the surfaces and the sky into the framebuffer that is already bound and cleared. Culling,
// depth writes and both colour masks are back on when it returns, since the next frame and the
// passes after it count on that.
void Renderer::Impl::MainPass(const RenderScene& scene, const RenderCamera& camera, const FrameSetup& frame, Log& log) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    // Each program keeps its own uniforms, so the frame's values go to all of them here and
    // DrawSurface sets only what differs per object.
    for (const auto* list : {&shaders, &solidShaders})
        for (const MeshProgram& shader : *list) {
            glUseProgram(shader.program->Id());
            glUniformMatrix4fv(shader.viewProj, 1, GL_FALSE, glm::value_ptr(frame.viewProj));
            const glm::mat3 viewRotation(frame.view);
            glUniformMatrix3fv(shader.viewRotation, 1, GL_FALSE, glm::value_ptr(viewRotation));
            glUniformMatrix4fv(shader.shadowMatrix, 1, GL_FALSE, glm::value_ptr(frame.shadowMatrix));
            glUniform3fv(shader.cameraPos, 1, glm::value_ptr(frame.cameraPos));
            glUniform3fv(shader.lightDir, 1, glm::value_ptr(frame.lightDir));
            glUniform3fv(shader.lightColor, 1, glm::value_ptr(frame.lightColor));
            glUniform3fv(shader.ambient, 1, glm::value_ptr(frame.ambient));
            glUniform3fv(shader.fogColor, 1, glm::value_ptr(frame.fogColor));
            glUniform1f(shader.fogDensity, frame.fogDensity);
            glUniform1i(shader.shadowMap, kShadowUnit);
            glUniform1f(shader.shadowOn, frame.shadows ? 1.0f : 0.0f);
        }
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, shadowMap);

    const MeshProgram* current = nullptr;
    bool culling = true;
    // Clearing keeps the vectors' storage, so a steady scene sorts without allocating. The
    // pointers in them are good for this frame only.
    opaque.clear();
    translucent.clear();
    for (const MeshRenderer* renderer : scene.Renderers()) {
        const float opacity = BindOf(*renderer, log).Opacity();
        // Fully transparent surfaces are dropped before sorting. Opacity of 1 or more counts as
        // opaque, anything between as translucent.
        if (opacity <= 0.0f) continue;
        // Measured to the object's origin, so for large or overlapping translucent objects the
        // order is an approximation.
        const float distance = glm::distance(renderer->GetTransform().Position(), frame.cameraPos);
        (opacity < 1.0f ? translucent : opaque).emplace_back(distance, renderer);
    }
    auto nearest = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::sort(opaque.begin(), opaque.end(), nearest);
    for (const auto& [distance, renderer] : opaque) DrawSurface(*renderer, BindOf(*renderer, log), current, culling);
    // The sky only where no surface is: behind everything, at the far plane, without normals.
    glColorMaski(1, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    if (camera.skyColor.a > 0.0f) {
        DrawSky(camera, frame);
        // DrawSky bound its own program and switched culling off. Without these two lines the next
        // DrawSurface would trust its record, skip the calls and draw with the wrong state.
        current = nullptr;
        culling = false;
    }
    if (!translucent.empty()) {
        // Over the opaque image, farthest first, without writing depth or normals: what lies
        // behind a veil stays outlined and shaded as it is.
        std::sort(translucent.begin(), translucent.end(), [&](const auto& a, const auto& b) { return nearest(b, a); });
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const auto& [distance, renderer] : translucent)
            DrawSurface(*renderer, BindOf(*renderer, log), current, culling);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    // The mask also applies to clears, so leaving it set would keep next frame's normals from
    // being reset.
    glColorMaski(1, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (!culling) glEnable(GL_CULL_FACE);
    // The last surface drawn may have been a mirrored one, which leaves the winding reversed.
    glFrontFace(GL_CW);
}

// Draws one surface, switching program and culling only on a change. It leaves depth and blend
// state alone, so the same method serves opaque and translucent surfaces.
void Renderer::Impl::DrawSurface(const MeshRenderer& renderer, const MaterialBinding& binding,
                                 const MeshProgram*& current, bool& culling) {
    PrimitiveFit fit{};
    const Mat4 model = ModelMatrix(renderer, fit);
    // A dissolving surface shows its inside through the holes; one that does not is drawn by the
    // variant without the dissolve.
    const MeshProgram& full = *binding.shader;
    const bool dissolving = full.dissolve >= 0 && binding.Float(full.dissolve) > 0.0f;
    // The variant is used only when nothing dissolves and one exists; `binding` still indexes the
    // full shader's uniforms either way.
    const MeshProgram& shader = dissolving || !full.solid ? full : *full.solid;
    if (&shader != current) {
        glUseProgram(shader.program->Id());
        current = &shader;
    }
    // Culling should be the opposite of dissolving, so equal values mean the state is out of date.
    // For example, a dissolving surface after a solid one finds both true and turns culling off.
    if (dissolving == culling) {
        culling = !dissolving;
        culling ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    }
    // The inverse transpose keeps normals perpendicular under uneven scaling. Its determinant has
    // the sign of the model's, so it serves for the mirror test too: a scale of (-1, 1, 1) gives a
    // negative value. Unmirrored meshes count clockwise triangles as front faces.
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    // A mirroring transform turns the winding round.
    glFrontFace(glm::determinant(normalMatrix) < 0.0f ? GL_CCW : GL_CW);
    glUniformMatrix4fv(shader.model, 1, GL_FALSE, glm::value_ptr(model));
    glUniformMatrix3fv(shader.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(shader.tint, 1, glm::value_ptr(renderer.color));
    const std::vector<MaterialUniform>& uniforms = shader.program->MaterialUniforms();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const MaterialUniform& u = uniforms[i];
        // Turns this program's uniform index into one of the binding's arrays. They differ only
        // for a variant; see fullIndex.
        const int index = shader.fullIndex.empty() ? static_cast<int>(i) : shader.fullIndex[i];
        if (u.kind != ParameterKind::Texture) {
            UploadMaterialValue(u, index >= 0 ? binding.values[static_cast<size_t>(index)] : nullptr);
            continue;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.textureUnit));
        glBindTexture(GL_TEXTURE_2D, index >= 0 ? binding.textures[static_cast<size_t>(index)] : white);
    }
    const GpuMesh& mesh = MeshFor(fit);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

// Collects the passes of the active pipeline in the order they will run. With no pipeline the
// queue stays empty and the rest of the frame still works. Setup runs only after all passes are
// queued and sorted, and before any of them executes.
void Renderer::Impl::QueuePasses(World& w, const CameraFrame& camera, Log& log) {
    queue.Clear();
    RenderPipeline* pipeline = w.System<RenderPipelines>().Active();
    if (!pipeline) return;
    for (const std::unique_ptr<RenderFeature>& feature : pipeline->features) {
        // A feature is created on the first frame that uses it, when the executor's shaders are at
        // hand, and the flag lives on the feature itself.
        if (!feature->created) {
            feature->Create(passes->Shaders(), log);
            feature->created = true;
        }
        feature->AddRenderPasses(queue, camera);
    }
    queue.Sort();
    for (RenderPass* pass : queue.Passes()) pass->OnCameraSetup(camera);
}

// Costs memory only once some pass asks for depth or normals. It leaves inputFbo bound, so Render
// binds the frame's target afterwards.
void Renderer::Impl::MakeInputTargets() {
    if (inputFbo) return;
    glGenRenderbuffers(1, &normalBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, normalBuffer);
    // Must have the same sample count as the colour and depth buffers it joins in fbo, or that
    // framebuffer becomes incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples > 1 ? samples : 0, GL_RGBA8, settings.width,
                                     settings.height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The attachment stays for good; whether it is written is decided each frame by glDrawBuffers
    // in Render.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_RENDERBUFFER, normalBuffer);
    glGenTextures(1, &inputNormals);
    glBindTexture(GL_TEXTURE_2D, inputNormals);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, settings.width, settings.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenTextures(1, &inputDepth);
    glBindTexture(GL_TEXTURE_2D, inputDepth);
    // Same depth format as the frame's buffer, as a depth blit requires.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, settings.width, settings.height, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    for (GLuint t : {inputNormals, inputDepth}) {
        glBindTexture(GL_TEXTURE_2D, t);
        SetTextureSampling(GL_NEAREST);
    }
    glGenFramebuffers(1, &inputFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, inputFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, inputNormals, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, inputDepth, 0);
}

// Expects MakeInputTargets to have run and the main pass to be finished. Passes cannot sample the
// frame's renderbuffers, hence the copy into textures, which also resolves several samples into
// one.
void Renderer::Impl::ResolveInputs() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glReadBuffer(GL_COLOR_ATTACHMENT1);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, inputFbo);
    glBlitFramebuffer(0, 0, settings.width, settings.height, 0, 0, settings.width, settings.height,
                      GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    // The read buffer is state of fbo itself. Left at the normals, the later resolve of the frame
    // would copy those instead of the colours.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
}

void Renderer::Impl::DrawLines(DebugLines& debug, const Mat4& viewProj) {
    const std::vector<DebugVertex>& vertices = debug.Vertices();
    if (vertices.empty()) return;
    lineStream.Upload(vertices.data(), vertices.size() * sizeof(DebugVertex));
    glDisable(GL_DEPTH_TEST);  // shapes inside bodies stay visible
    glUseProgram(lines->Id());
    glUniformMatrix4fv(linesViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    glBindVertexArray(lineStream.vao);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
}

// Draws each disc as an instanced four-corner strip with alpha blending, in list order, so later
// discs cover earlier ones.
void Renderer::Impl::DrawOverlay(ScreenOverlay& screen) {
    const std::vector<ScreenDisc>& discs = screen.Discs();
    if (discs.empty()) return;
    overlayStream.Upload(discs.data(), discs.size() * sizeof(ScreenDisc));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlay->Id());
    glUniform2f(overlayScreen, static_cast<float>(settings.width), static_cast<float>(settings.height));
    glBindVertexArray(overlayStream.vao);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(discs.size()));
    glDisable(GL_BLEND);
}

// The interface pass is built on the first frame whose world has a builder, so worlds without an
// interface never pay for it.
void Renderer::Impl::DrawInterface(UiBatch& batch, Log& log) {
    if (!batch.HasBuilder() || interfaceFailed) return;
    if (!interface) {
        std::string error;
        if (!(interface = UiPass::Create(error))) {
            log.Error("renderer: the interface cannot be drawn: {}", error);
            interfaceFailed = true;
            return;
        }
    }
    interface->Draw(batch, settings.width, settings.height);
}

// Runs one frame for the world and leaves the finished image in `resolved`. It starts by resetting
// the state that clears depend on, and ends by emptying the world's debug lines and overlay.
void Renderer::Impl::Render(World& w) {
    RenderScene& scene = w.System<RenderScene>();
    DebugLines& debug = w.System<DebugLines>();
    ScreenOverlay& screen = w.System<ScreenOverlay>();
    Log& log = w.GetLog();
    const RenderCamera* camera = scene.Camera();
    // The scissor rectangle also cuts clears and blits, and a closed depth mask would stop the
    // depth clear, so both are reset before anything is drawn.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    GLuint target = fbo;  // what the rest of the frame draws into
    if (!camera) {
        // Warned once per renderer. The frame is still cleared, and the interface and overlay are
        // drawn over it.
        if (!warnedNoCamera) log.Warn("no RenderCamera in the scene: nothing to draw from");
        warnedNoCamera = true;
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, settings.width, settings.height);
        const Vec3 clear = ToDisplay(kDefaultClear);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Blends the volumes at the camera's position; it must precede Setup, which reads the
        // atmosphere from this stack.
        passes->Stack().Update(w.System<Volumes>(), camera->GetTransform().Position());
        const FrameSetup frame = Setup(*camera, scene.Light(), passes->Stack().Get<AtmosphereVolume>());
        if (frame.shadows) ShadowPass(scene, frame, log);
        const CameraFrame cameraFrame{settings.width,  settings.height,        frame.projection,
                                      frame.cameraPos, camera->postProcessing, RenderTargetId::CameraTarget()};
        passes->BeginCamera(cameraFrame, camera->nearClip, camera->farClip, fbo, log);
        QueuePasses(w, cameraFrame, log);
        uint8_t inputs = 0;
        // Read after OnCameraSetup has run, so a pass may still declare its inputs there.
        for (const RenderPass* pass : queue.Passes()) inputs |= pass->inputs;
        if (inputs) MakeInputTargets();
        // ShadowPass and MakeInputTargets both leave another framebuffer bound, and the shadow
        // viewport is of a different size.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glViewport(0, 0, settings.width, settings.height);
        const Vec3 clear = ToDisplay(camera->clearColor);
        glClearColor(clear.r, clear.g, clear.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The main pass writes its normals too while a pass reads them (facing the camera where
        // nothing is drawn).
        constexpr GLenum kColorAndNormals[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
        if (inputs) {
            const float facing[] = {0.5f, 0.5f, 1.0f, 1.0f};
            // Has to come before the clear below, whose index 1 means the second draw buffer, not
            // the attachment.
            glDrawBuffers(2, kColorAndNormals);
            glClearBufferfv(GL_COLOR, 1, facing);
        }
        MainPass(scene, *camera, frame, log);
        if (inputs) {
            // Back to colour alone, so the passes and particles that follow do not write over the
            // normals.
            glDrawBuffers(1, kColorAndNormals);
            ResolveInputs();
            passes->SetInputs(inputDepth, inputNormals);
        }
        const Transform& eye = camera->GetTransform();
        constexpr int kTransparents = static_cast<int>(RenderPassEvent::AfterRenderingTransparents);
        constexpr int kPostProcessing = static_cast<int>(RenderPassEvent::AfterRenderingPostProcessing);
        passes->Run(queue, std::numeric_limits<int>::min(), kTransparents);
        // Particles are drawn before any resolve, while the target still has the scene's depth
        // buffer.
        particles->Draw(w.System<ParticleScene>(), {frame.viewProj, frame.cameraPos, eye.Right(), eye.Up()});
        const ColorGrading* filter = w.System<ColorGradings>().Active();
        // The queue is sorted, so its last pass has the latest event and testing that one is
        // enough.
        const bool late = filter || (!queue.Passes().empty() &&
                                     static_cast<int>(queue.Passes().back()->renderPassEvent) >= kTransparents);
        // With 4 samples and a late pass or a filter, the image is resolved here, `target` becomes
        // `resolved` and the blit at the end is skipped. With 4 samples and neither, the end does
        // it. With 1 sample the two names are equal and no blit happens at all.
        if (late && resolved != fbo) {
            // Full-screen passes work on the resolved image: one sample per pixel to read and
            // write instead of several; what follows them draws there too.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
            glBlitFramebuffer(0, 0, settings.width, settings.height, 0, 0, settings.width, settings.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            target = resolved;
            // The executor was given fbo in BeginCamera and must be told of the change, or later
            // passes would draw into the image that is no longer used.
            passes->SetCameraTarget(target);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
        }
        passes->Run(queue, kTransparents, kPostProcessing);
        if (filter) passes->Grade(*filter);
        passes->Run(queue, kPostProcessing, std::numeric_limits<int>::max());
        glViewport(0, 0, settings.width, settings.height);
        // Lines come after grading and the passes, so their colours reach the image unchanged.
        if (debugView) DrawLines(debug, frame.viewProj);
    }
    DrawInterface(w.System<UiBatch>(), log);
    DrawOverlay(screen);
    glBindVertexArray(0);
    if (target != resolved) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
        glBlitFramebuffer(0, 0, settings.width, settings.height, 0, 0, settings.width, settings.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // Emptied whether or not they were drawn, so shapes from one frame do not pile up into the
    // next.
    debug.Clear();
    screen.Clear();
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Returns null with `error` filled when setup fails; the half-built Impl is then destroyed
// together with its GL objects.
std::unique_ptr<Renderer> Renderer::Create(const RendererSettings& settings, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    if (!impl->Init(error)) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::~Renderer() { Detach(); }

// Hooks the renderer into the world's frame loop, leaving any previous world first. The world
// keeps no ownership, and either side may be destroyed before the other.
void Renderer::Attach(World& world) {
    Detach();
    impl_->world = &world;
    // Captures the Impl, not the Renderer, so the hook must be removed before the Impl goes; the
    // destructor does this through Detach.
    impl_->hook = world.AddFrameHook(FramePhase::Render, [impl = impl_.get()] {
        if (impl->world->Input().Down(Key::F1)) {
            impl->debugView = !impl->debugView;
            impl->world->System<DebugLines>().SetEnabled(impl->debugView);
        }
        [[maybe_unused]] DriverAllocations driver;
        impl->Render(*impl->world);
    });
    world.System<ScreenOverlay>().SetEnabled(true);
    world.System<DebugLines>().SetEnabled(impl_->debugView);
    // Hands out the address of the pointer, so that the world's destruction can null it.
    world.System<RendererLink>().attached = &impl_->world;
}

// Does nothing when not attached, so it can be called repeatedly.
void Renderer::Detach() {
    if (!impl_->world) return;
    // Unset first: a link left in place would write into the Impl's memory when the world is
    // destroyed later.
    impl_->world->System<RendererLink>().attached = nullptr;
    impl_->world->RemoveFrameHook(impl_->hook);
    impl_->world->System<ScreenOverlay>().SetEnabled(false);
    impl_->world->System<DebugLines>().SetEnabled(false);
    impl_->world = nullptr;
}

void Renderer::Render(World& world) {
    [[maybe_unused]] DriverAllocations driver;
    impl_->Render(world);
}

// Scales the finished image into a rectangle of the window, given in GL coordinates from the lower
// left; the rest of the window turns black. Keeping the aspect ratio is up to the caller. Reading
// from `resolved` matters because GL does not allow a scaled blit from a multisampled framebuffer.
void Renderer::PresentTo(int x, int y, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->resolved);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, impl_->settings.width, impl_->settings.height, x, y, x + width, y + height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the last frame as tightly packed RGB with the top row first. It waits for the GPU to
// finish drawing, since glReadPixels writes to client memory.
Image Renderer::ReadPixels() const {
    Image image;
    image.width = impl_->settings.width;
    image.height = impl_->settings.height;
    image.channels = 3;
    const size_t row = static_cast<size_t>(image.width) * 3;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->resolved);
    // Rows are 3 bytes per pixel without padding. At the default alignment of 4, a width of 5
    // would write 16 bytes per row instead of 15 and run past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    image.pixels.resize(bottomUp.size());
    // GL delivers the bottom row first, so rows are copied in reverse: at height 3, row 0 of the
    // image comes from row 2 of the buffer.
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * row,
                    bottomUp.data() + static_cast<size_t>(image.height - 1 - y) * row, row);
    return image;
}

void Renderer::Finish() const { glFinish(); }

int Renderer::Width() const { return impl_->settings.width; }
int Renderer::Height() const { return impl_->settings.height; }
bool Renderer::DebugView() const { return impl_->debugView; }

// Works without a world too: the flag is kept, and Attach passes it on to the next world's
// DebugLines.
void Renderer::SetDebugView(bool on) {
    impl_->debugView = on;
    if (impl_->world) impl_->world->System<DebugLines>().SetEnabled(on);
}

}  // namespace vek::engine

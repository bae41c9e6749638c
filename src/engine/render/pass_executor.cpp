/*
 * Runs full-screen work for a camera by replaying command buffers as blits between the camera
 * target, temporary targets and named render textures. Create compiles the built-in grading
 * program and the content fragments, and fails if one of them does not build. BeginCamera has to
 * come first for each camera: it sets the target, clip planes and log that blits use and drops the
 * previous depth and normal inputs, so SetInputs belongs after it. Run then executes the passes of
 * a range of events. Grade shows the life of a buffer: take it, record into it, execute it,
 * release it.
 */
#include "engine/render/pass_executor.h"

#include "engine/core/log.h"
#include "engine/render/color_grading.h"
#include "engine/render/gl_program.h"
#include "engine/render/material.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>

namespace vek::engine {

namespace {

// One triangle that covers the target; the texture coordinate runs 0..1 over the visible part.
constexpr std::string_view kFullScreenVertex = R"(
out vec2 v_Uv;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_Uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Content fragments count their lines from 1, whatever comes before them.
constexpr std::string_view kFragmentPrelude = R"(in vec2 v_Uv;
uniform vec4 u_TexelSize;
uniform vec2 u_NearFar;
#line 1
)";

// Lift raises dark values and leaves 1 in place: with a lift of 0.1, 0 becomes 0.1 and 1 stays 1.
// The `max` keeps negative values out of `pow`, which is undefined for them. A gamma of 2 turns
// 0.25 into 0.5. A saturation of 0 gives the grey of the luma, 1 keeps the colour, and more than 1
// moves it further from grey.
constexpr std::string_view kGradingFragment = R"(
uniform sampler2D _MainTex;
uniform vec4 _Lift;
uniform vec4 _Gamma;
uniform vec4 _Gain;
uniform float _Saturation;
out vec4 o_Color;
void main() {
    vec3 c = texture(_MainTex, v_Uv).rgb;
    c = c + _Lift.rgb * (1.0 - c);
    c = max(c * _Gain.rgb, vec3(0.0));
    c = pow(c, 1.0 / _Gamma.rgb);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    o_Color = vec4(clamp(mix(vec3(luma), c, _Saturation), 0.0, 1.0), 1.0);
}
)";

constexpr std::string_view kGradingShader = "Hidden/ColorGrading";

/// Reads the digits at the front of `text` into `digits` and drops them; false when there are none.
bool TakeDigits(std::string_view& text, std::string_view& digits) {
    // From "12(5)" this takes "12" and leaves "(5)". On failure both arguments stay as they were;
    // `digits` views the same characters as `text`.
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    if (n == 0) return false;
    digits = text.substr(0, n);
    text.remove_prefix(n);
    return true;
}

/// Drops `c` (after any spaces) from the front of `text`; false when it is not there.
bool Take(std::string_view& text, char c) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    // The spaces are already gone even when this fails, so a caller that wants to try another form
    // has to work on a copy.
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

/// The driver's "0:12(5): error: ..." (Mesa) or "0(12) : error ..." as "file:12:5: error: ...".
std::string WithFileLines(const std::string& log, const std::string& file) {
    std::istringstream lines(log);
    std::string line, out;
    while (std::getline(lines, line)) {
        // These views point into `line` and hold only until the next `getline`, so each result is
        // appended within the same turn of the loop.
        std::string_view text = line, source, row, column;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        const bool numbered = TakeDigits(text, source);
        // One copy for each form: a Mesa attempt that fails halfway has already consumed
        // characters, and the second attempt needs the text whole.
        std::string_view mesa = text, other = text;
        if (numbered && Take(mesa, ':') && TakeDigits(mesa, row) && Take(mesa, '(') && TakeDigits(mesa, column) &&
            Take(mesa, ')') && Take(mesa, ':')) {
            while (!mesa.empty() && mesa.front() == ' ') mesa.remove_prefix(1);
            // For the file "shaders/a.frag", "0:12(5): error: x" becomes "shaders/a.frag:12:5:
            // error: x". The leading source number is dropped because the file name takes its
            // place.
            out.append(file).append(":").append(row).append(":").append(column).append(": ").append(mesa) += '\n';
        } else if (numbered && Take(other, '(') && TakeDigits(other, row) && Take(other, ')') && Take(other, ':')) {
            while (!other.empty() && other.front() == ' ') other.remove_prefix(1);
            out.append(file).append(":").append(row).append(": ").append(other) += '\n';
        } else if (!line.empty()) {
            // A line in neither form is kept whole behind the file name; empty lines are left out.
            out.append(file).append(": ").append(line) += '\n';
        }
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

/// What a material resolves to for a full-screen program: per material uniform, where its value
/// lives (nullptr: the source's default) or which texture name it samples.
struct BlitBinding final : MaterialCache {
    // Material means the texture named by the material; the other three are images the executor
    // supplies for each blit.
    enum class Input : uint8_t { Material, Source, Depth, Normals };
    // Together with `program`, the key of the binding: if either differs, the vectors below belong
    // to something else and are resolved again.
    uint64_t revision = 0;
    const GlProgram* program = nullptr;
    int texelSize = -1, nearFar = -1;
    // The three vectors run parallel to the program's material uniforms. The pointers lead into
    // the material's own storage, so a changed value is seen at the next blit without resolving
    // again.
    std::vector<const float*> values;
    std::vector<const std::string*> textures;
    std::vector<Input> inputs;
};

// Holds OpenGL names without a destructor, because the vector of temporaries copies targets when
// it grows. Whoever owns one must call Free; the executor's destructor does so for all of its
// targets.
struct ColorTarget {
    GLuint texture = 0, fbo = 0;
    int width = 0, height = 0;
    RenderTargetDesc desc{};
    uint64_t drawnInCamera = 0;  // render textures: the camera frame a pass last drew into it

    void Make(int w, int h, const RenderTargetDesc& d) {
        // The size compared is `w` by `h`; the size inside `d` is not looked at. An unchanged
        // target is kept together with its old picture.
        if (texture && width == w && height == h && desc.filter == d.filter &&
            desc.highDynamicRange == d.highDynamicRange)
            return;
        Free();
        width = w;
        height = h;
        desc = d;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, d.highDynamicRange ? GL_RGBA16F : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        const GLint filter = d.filter == FilterMode::Bilinear ? GL_LINEAR : GL_NEAREST;
        SetTextureSampling(filter);
        // This framebuffer stays bound on return, so callers bind the one they need afterwards.
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        // The contents of a new texture are undefined, so it starts as opaque black.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void Free() {
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (texture) glDeleteTextures(1, &texture);
        // With the names back at 0, a second Free does nothing and Make knows it has to create the
        // texture.
        fbo = texture = 0;
    }
};

}  // namespace

struct PassExecutor::Impl final : ShaderLookup {
    int width = 0, height = 0;
    TextureLoader loader;
    std::vector<std::string> sources;  // content fragment texts, kept for the programs' names
    std::vector<std::unique_ptr<GlProgram>> programs;
    GLuint vao = 0, white = 0;
    GLuint cameraFbo = 0, depth = 0, normals = 0;
    float nearClip = 0.1f, farClip = 100.0f;
    CameraFrame camera;
    uint64_t cameraFrames = 0;  // BeginCamera calls so far
    VolumeStack stack;
    Log* log = nullptr;
    // Held by pointer, so a buffer handed out stays in place when the pool grows. `taken` has one
    // entry for each buffer, at the same index.
    std::vector<std::unique_ptr<CommandBuffer>> pool;
    std::vector<bool> taken;
    CommandBuffer::TemporarySlots slotNames;
    std::vector<ColorTarget> temporaries;                   // by slot
    std::unordered_map<std::string, ColorTarget> textures;  // render textures by name
    ColorTarget cameraCopy;                                 // the camera image, when sampled directly
    Material grading;

    bool Has(std::string_view name) const override { return Program(name) != nullptr; }
    // The first match wins. The grading program is built before the content, so a content shader
    // of the same name cannot replace it.
    const GlProgram* Program(std::string_view name) const {
        for (const auto& p : programs)
            if (p->Name() == name) return p.get();
        return nullptr;
    }
    bool Build(const ShaderSource& source, const std::string& file, std::string& error);
    bool LoadContent(const std::filesystem::path& root, std::string& error);
    /// The framebuffer and texture (0 for the camera) of a command's target.
    std::pair<GLuint, GLuint> Resolve(const RenderTargetId& id);
    ColorTarget& TextureTarget(const RenderTexture& texture);
    GLuint SampledTexture(const std::string& name);
    void Blit(const CommandBuffer::Command& c);
    const BlitBinding& Bind(const Material& material, const GlProgram& program);
};

bool PassExecutor::Impl::Build(const ShaderSource& source, const std::string& file, std::string& error) {
    auto program = GlProgram::Build(source, error);
    if (!program) {
        if (!file.empty()) {
            // Cuts the introduction off the build error, up to the first ": " after "compile",
            // which leaves the driver's log for WithFileLines. Without such a place the whole text
            // is used. The built-in program passes no file name and keeps its error unchanged.
            const auto colon = error.find(": ", error.find("compile"));
            error = WithFileLines(colon == std::string::npos ? error : error.substr(colon + 2), file);
        }
        return false;
    }
    programs.push_back(std::move(program));
    return true;
}

bool PassExecutor::Impl::LoadContent(const std::filesystem::path& root, std::string& error) {
    const std::filesystem::path folder = root / "shaders";
    std::error_code ec;
    // Content shaders are optional: an empty root or a missing folder counts as success. With `ec`
    // the check reports through the code instead of throwing.
    if (root.empty() || !std::filesystem::is_directory(folder, ec)) return true;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".frag") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting fixes the order of the programs and
    // which error is met first.
    std::sort(files.begin(), files.end());
    // Two strings per file. Without this room a later `push_back` could move the strings, and a
    // short one keeps its characters inside the object, so views of it would dangle.
    sources.reserve(files.size() * 2);  // names and texts stay where they are
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string file = path.lexically_relative(root).generic_string();
        if (!in) {
            error = file + ": cannot be read";
            return false;
        }
        // The shader's name is its path below the folder without the extension:
        // "shaders/post/fog.frag" is found as "post/fog". Error messages use `file`, which keeps
        // both.
        sources.push_back(path.lexically_relative(folder).replace_extension().generic_string());
        const std::string& name = sources.back();
        sources.push_back(text.str());
        const ShaderSource source{name,
                                  {kGlslVersion, kFullScreenVertex},
                                  {kGlslVersion, kFragmentPrelude, std::string_view(sources.back())}};
        if (!Build(source, file, error)) return false;
    }
    return true;
}

ColorTarget& PassExecutor::Impl::TextureTarget(const RenderTexture& texture) {
    // Created on first use, whether as source or destination, and given the camera's size because
    // blits copy whole targets.
    ColorTarget& t = textures[texture.name];
    t.Make(width, height, {width, height, FilterMode::Bilinear, false});
    return t;
}

GLuint PassExecutor::Impl::SampledTexture(const std::string& name) {
    // A render texture holds a picture of this camera's frame or none: what an earlier frame left
    // there would show an effect that no longer runs.
    if (auto it = textures.find(name); it != textures.end())
        return it->second.drawnInCamera == cameraFrames ? it->second.texture : white;
    // Only names that are not render textures get here, so a render texture hides a loadable image
    // of the same name.
    return loader(name, *log);
}

std::pair<GLuint, GLuint> PassExecutor::Impl::Resolve(const RenderTargetId& id) {
    switch (id.kind) {
        // The texture 0 tells Blit that this target cannot be sampled directly.
        case RenderTargetId::Kind::Camera: return {cameraFbo, 0};
        case RenderTargetId::Kind::Temporary: {
            // The slot must already have been made by a GetTemporary command that Execute ran.
            const ColorTarget& t = temporaries[static_cast<size_t>(id.index)];
            return {t.fbo, t.texture};
        }
        case RenderTargetId::Kind::Texture: {
            const ColorTarget& t = TextureTarget(*id.texture);
            return {t.fbo, t.texture};
        }
        case RenderTargetId::Kind::None: break;
    }
    return {0, 0};
}

const BlitBinding& PassExecutor::Impl::Bind(const Material& material, const GlProgram& program) {
    // The cache may hold another renderer's type. The cast then gives nullptr, and the new binding
    // made below replaces that cache.
    auto* binding = dynamic_cast<BlitBinding*>(material.RenderCache());
    if (binding && binding->program == &program && binding->revision == material.Revision()) return *binding;
    if (!binding) {
        auto made = std::make_unique<BlitBinding>();
        binding = made.get();
        material.SetRenderCache(std::move(made));
    }
    binding->program = &program;
    binding->revision = material.Revision();
    const auto& uniforms = program.MaterialUniforms();
    binding->texelSize = program.Location("u_TexelSize");
    binding->nearFar = program.Location("u_NearFar");
    // `assign` overwrites every entry, so nothing resolved for an earlier program remains.
    binding->values.assign(uniforms.size(), nullptr);
    binding->textures.assign(uniforms.size(), nullptr);
    binding->inputs.assign(uniforms.size(), BlitBinding::Input::Material);
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const MaterialUniform& u = uniforms[i];
        binding->values[i] = MaterialValue(material, u);
        if (u.kind != ParameterKind::Texture) continue;
        // nullptr when the material does not name this texture; Blit then binds the white one.
        binding->textures[i] = material.FindTexture(u.name);
        // These three names are reserved: the executor's image is used even if the material sets a
        // texture under the same name.
        if (u.name == "_MainTex")
            binding->inputs[i] = BlitBinding::Input::Source;
        else if (u.name == "_CameraDepthTexture")
            binding->inputs[i] = BlitBinding::Input::Depth;
        else if (u.name == "_CameraNormalsTexture")
            binding->inputs[i] = BlitBinding::Input::Normals;
    }
    return *binding;
}

void PassExecutor::Impl::Blit(const CommandBuffer::Command& c) {
    auto [sourceFbo, sourceTexture] = Resolve(c.source);
    const auto [targetFbo, targetTexture] = Resolve(c.destination);
    (void)targetTexture;
    // Framebuffer 0 means no target here, so a command from or to it is skipped. The camera target
    // therefore has to be a framebuffer object for blits to reach it.
    if (!sourceFbo || !targetFbo) return;
    // Marks the picture as belonging to this camera's frame, which lets later blits sample it
    // instead of white. It comes before the branch below, so plain copies count as well.
    if (c.destination.kind == RenderTargetId::Kind::Texture)
        TextureTarget(*c.destination.texture).drawnInCamera = cameraFrames;
    // A material whose shader is unknown also ends up as a plain copy.
    const GlProgram* program = c.material ? Program(c.material->shader) : nullptr;
    if (!program) {  // a plain copy (resolving a multisampled camera target on the way)
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sourceFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, targetFbo);
        // Both rectangles are the same size, which OpenGL requires when the source is
        // multisampled.
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        return;
    }
    // The copy also allows a blit from the camera onto itself, since a shader must not sample the
    // image it is drawing to.
    if (!sourceTexture) {  // the camera target is not a texture: sample a copy of it
        cameraCopy.Make(width, height, {width, height, FilterMode::Point, false});
        glBindFramebuffer(GL_READ_FRAMEBUFFER, cameraFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, cameraCopy.fbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        sourceTexture = cameraCopy.texture;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    glViewport(0, 0, width, height);
    // The triangle has to reach every pixel and replace it, whatever state the previous drawing
    // left.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(program->Id());
    const BlitBinding& binding = Bind(*c.material, *program);
    // One texel's size followed by the full size: 1920 by 1080 gives (1/1920, 1/1080, 1920, 1080).
    glUniform4f(binding.texelSize, 1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height),
                static_cast<float>(width), static_cast<float>(height));
    glUniform2f(binding.nearFar, nearClip, farClip);
    const auto& uniforms = program->MaterialUniforms();
    for (size_t i = 0; i < uniforms.size(); ++i) {
        const MaterialUniform& u = uniforms[i];
        if (u.kind != ParameterKind::Texture) {
            UploadMaterialValue(u, binding.values[i]);
            continue;
        }
        // White is the fallback for a texture the material lacks and for depth or normals that
        // were not supplied.
        GLuint texture = white;
        switch (binding.inputs[i]) {
            case BlitBinding::Input::Source: texture = sourceTexture; break;
            case BlitBinding::Input::Depth: texture = depth ? depth : white; break;
            case BlitBinding::Input::Normals: texture = normals ? normals : white; break;
            case BlitBinding::Input::Material:
                if (binding.textures[i]) texture = SampledTexture(*binding.textures[i]);
                break;
        }
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(u.textureUnit));
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glBindVertexArray(vao);
    // The three vertices come from `gl_VertexID`, so no vertex buffer is needed.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Later code that binds a texture without choosing a unit then works on unit 0. Depth writing
    // is switched back on as well, while depth test, culling and blending stay off.
    glActiveTexture(GL_TEXTURE0);
    glDepthMask(GL_TRUE);
}

PassExecutor::PassExecutor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

std::unique_ptr<PassExecutor> PassExecutor::Create(int width, int height, const std::filesystem::path& contentRoot,
                                                   TextureLoader loader, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->width = width;
    impl->height = height;
    impl->loader = std::move(loader);
    static const ShaderSource grading{
        kGradingShader, {kGlslVersion, kFullScreenVertex}, {kGlslVersion, kFragmentPrelude, kGradingFragment}};
    // Stops before the vertex array and white texture exist; they are deleted by the executor's
    // destructor, which would not run on this path.
    if (!impl->Build(grading, {}, error) || !impl->LoadContent(contentRoot, error)) return nullptr;
    impl->grading.name = "colour grading";
    impl->grading.shader = std::string(kGradingShader);
    glGenVertexArrays(1, &impl->vao);  // the core profile draws only with a vertex array bound
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    glGenTextures(1, &impl->white);
    glBindTexture(GL_TEXTURE_2D, impl->white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePixel);
    // The default minifying filter expects mipmaps; with a single level the texture would be
    // incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    return std::unique_ptr<PassExecutor>(new PassExecutor(std::move(impl)));
}

PassExecutor::~PassExecutor() {
    for (ColorTarget& t : impl_->temporaries) t.Free();
    for (auto& [name, t] : impl_->textures) t.Free();
    impl_->cameraCopy.Free();
    glDeleteTextures(1, &impl_->white);
    glDeleteVertexArrays(1, &impl_->vao);
}

const ShaderLookup& PassExecutor::Shaders() const { return *impl_; }

void PassExecutor::BeginCamera(const CameraFrame& camera, float nearClip, float farClip, unsigned cameraTarget,
                               Log& log) {
    impl_->camera = camera;
    // From here on, render textures drawn for an earlier camera count as empty and sample as white
    // until a pass draws them again.
    ++impl_->cameraFrames;
    impl_->nearClip = nearClip;
    impl_->farClip = farClip;
    impl_->cameraFbo = cameraTarget;
    // Only the address is kept, so the log must outlive the work done for this camera.
    impl_->log = &log;
    // Until SetInputs is called, depth and normals sample as white rather than as the last
    // camera's images.
    impl_->depth = impl_->normals = 0;
}

void PassExecutor::SetInputs(unsigned depthTexture, unsigned normalTexture) {
    impl_->depth = depthTexture;
    impl_->normals = normalTexture;
}

void PassExecutor::SetCameraTarget(unsigned cameraTarget) { impl_->cameraFbo = cameraTarget; }

void PassExecutor::Run(const RenderPassQueue& queue, int from, int to) {
    for (RenderPass* pass : queue.Passes()) {
        const int event = static_cast<int>(pass->renderPassEvent);
        // The range includes `from` and excludes `to`: with 100 to 200, event 100 runs and event
        // 200 waits for the next range. Adjoining ranges therefore run each pass once.
        if (event >= from && event < to) pass->Execute(*this);
    }
    // Blits leave their own target bound, so the camera's is bound again for whatever draws next.
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->cameraFbo);
}

void PassExecutor::Grade(const ColorGrading& g) {
    // The material is kept between calls. After the first one these names exist and setting them
    // leaves the revision alone, so the binding is reused while the new values still arrive
    // through its pointers.
    Material& m = impl_->grading;
    m.SetColor("_Lift", g.lift);
    m.SetColor("_Gamma", g.gamma);
    m.SetColor("_Gain", g.gain);
    m.SetFloat("_Saturation", g.saturation);
    CommandBuffer& buffer = GetCommandBuffer("Color Grading");
    const RenderTargetId copy = buffer.GetTemporaryRT("ColorGrading", {impl_->width, impl_->height});
    // The image goes out as a plain copy and comes back through the grading program, which reads
    // the copy as `_MainTex`.
    buffer.Blit(RenderTargetId::CameraTarget(), copy);
    buffer.Blit(copy, RenderTargetId::CameraTarget(), &m);
    Execute(buffer);
    Release(buffer);
    glBindFramebuffer(GL_FRAMEBUFFER, impl_->cameraFbo);
}

const CameraFrame& PassExecutor::Camera() const { return impl_->camera; }
VolumeStack& PassExecutor::Stack() { return impl_->stack; }
// Valid only after the first BeginCamera, which sets the pointer.
Log& PassExecutor::GetLog() { return *impl_->log; }

CommandBuffer& PassExecutor::GetCommandBuffer(std::string_view name) {
    // Takes the first free buffer and adds one only when all are in use, so the pool grows to the
    // largest number held at once.
    size_t i = 0;
    while (i < impl_->pool.size() && impl_->taken[i]) ++i;
    if (i == impl_->pool.size()) {
        impl_->pool.push_back(std::make_unique<CommandBuffer>());
        impl_->pool.back()->SetTemporarySlots(&impl_->slotNames);
        impl_->taken.push_back(false);
    }
    impl_->taken[i] = true;
    impl_->pool[i]->Reset(name);
    return *impl_->pool[i];
}

void PassExecutor::Execute(CommandBuffer& buffer) {
    for (const CommandBuffer::Command& c : buffer.Commands()) {
        if (c.kind == CommandBuffer::Command::Kind::GetTemporary) {
            const auto slot = static_cast<size_t>(c.destination.index);
            // Slots may arrive in any order: slot 3 on an empty vector makes four entries, and the
            // first three stay without a texture until their own command runs.
            if (impl_->temporaries.size() <= slot) impl_->temporaries.resize(slot + 1);
            // Blits copy whole targets: every target of a frame has the camera's size.
            impl_->temporaries[slot].Make(impl_->width, impl_->height, c.desc);
        } else {
            impl_->Blit(c);
        }
    }
}

void PassExecutor::Release(CommandBuffer& buffer) {
    // Found by address. A buffer from outside the pool frees no entry but is still reset.
    for (size_t i = 0; i < impl_->pool.size(); ++i)
        if (impl_->pool[i].get() == &buffer) impl_->taken[i] = false;
    buffer.Reset({});
}

}  // namespace vek::engine

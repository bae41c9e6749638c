/*
 * Gathers the live particles of a scene into one instance array and draws each system as a run of
 * that array, on four corners shared by every quad. Create builds the program, the dot texture and
 * the vertex array, and hands out a renderer only when the program built and OpenGL reported no
 * error. Draw walks the systems twice, in the same pass order and with the same blend filter:
 * first to fill the array, then to draw it. That shared order is what lets a running offset find
 * each system's instances.
 */
#include "engine/render/particle_renderer.h"

#include "engine/particles/particle_scene.h"
#include "engine/particles/particle_system.h"
#include "engine/render/gl_program.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vek::engine {

namespace {

constexpr int kDotSize = 64;  // texels per side of the generated dot

/// One particle as the GPU reads it.
struct ParticleInstance {
    Vec4 positionSize;  // world position, size in units
    Vec4 color;         // linear
    Vec4 axis;          // world half-length axis of a stretched quad; zero for a billboard
};
static_assert(sizeof(ParticleInstance) == 12 * sizeof(float), "instances are uploaded as three vec4");

constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 a_Corner;
layout(location = 1) in vec4 a_PositionSize;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec4 a_Axis;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPos;
uniform vec3 u_CameraRight;
uniform vec3 u_CameraUp;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    vec3 center = a_PositionSize.xyz;
    float halfSize = 0.5 * a_PositionSize.w;
    vec3 world;
    vec3 side = cross(a_Axis.xyz, u_CameraPos - center);
    if (dot(side, side) > 1e-10) {
        // Stretched: across the axis, facing the camera as far as it can.
        float len = length(a_Axis.xyz);
        world = center + normalize(side) * halfSize * a_Corner.x + a_Axis.xyz / len * (len + halfSize) * a_Corner.y;
    } else {
        world = center + (u_CameraRight * a_Corner.x + u_CameraUp * a_Corner.y) * halfSize;
    }
    v_Uv = a_Corner * 0.5 + 0.5;
    v_Color = a_Color;
    gl_Position = u_ViewProj * vec4(world, 1.0);
}
)";
// The core moves the colour up to 30% of the way to white: a channel of 0.5 becomes 0.5 + 0.3 *
// 0.5 = 0.65 where the core is 1. The clamp comes before `pow`, whose result is undefined for a
// negative base. Alpha stays outside the gamma curve.
constexpr std::string_view kFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Dot;
out vec4 o_Color;
void main() {
    vec2 dot = texture(u_Dot, v_Uv).rg;  // r: soft body, g: hot core
    vec3 linear = v_Color.rgb + dot.g * 0.3 * (vec3(1.0) - v_Color.rgb);
    o_Color = vec4(pow(clamp(linear, 0.0, 1.0), vec3(1.0 / 2.2)), v_Color.a * dot.r);
}
)";

const ShaderSource& ParticleShader() {
    static const ShaderSource source{
        "Particle", {kGlslVersion, kVertex, {}, {}, {}}, {kGlslVersion, kFragment, {}, {}, {}}};
    return source;
}

/// The soft dot: a smooth falloff to the rim and a small hot core.
std::vector<uint8_t> DotTexels() {
    std::vector<uint8_t> texels(static_cast<size_t>(kDotSize * kDotSize * 2));
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            // Samples at texel centres, so the dot is symmetric: x = 0 gives -0.984 and x = 63
            // gives +0.984.
            const float u = (static_cast<float>(x) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float v = (static_cast<float>(y) + 0.5f) / kDotSize * 2.0f - 1.0f;
            const float d = std::sqrt(u * u + v * v);
            // Towards the corners of the quad d exceeds 1; the clamp makes them fully transparent
            // and the dot round.
            const float body = std::clamp(1.0f - d, 0.0f, 1.0f);
            const float core = std::exp(-d * d * 10.0f);
            const size_t i = static_cast<size_t>((y * kDotSize + x) * 2);
            // Smoothstep, flat at the centre and at the rim: a body of 0.5 gives 0.25 * 2 = 0.5,
            // stored as 128.
            texels[i] = static_cast<uint8_t>(std::lround(255.0f * body * body * (3.0f - 2.0f * body)));
            texels[i + 1] = static_cast<uint8_t>(std::lround(255.0f * core));
        }
    return texels;
}

}  // namespace

struct ParticleRenderer::Gl {
    std::unique_ptr<GlProgram> program;
    int viewProj = -1, cameraPos = -1, cameraRight = -1, cameraUp = -1, dotSampler = -1;
    GLuint vao = 0, corners = 0, instances = 0, dot = 0;
    size_t capacity = 0;  // instances the GPU buffer holds
    // Cleared but not freed between draws, so its storage is reused.
    std::vector<ParticleInstance> scratch;

    // Deleting the name 0 does nothing in OpenGL, so this also works for an object whose setup
    // stopped halfway.
    ~Gl() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &corners);
        glDeleteBuffers(1, &instances);
        glDeleteTextures(1, &dot);
    }
    // Points attributes 1 to 3 at instance `first`. The vertex array must be bound, because the
    // pointers are recorded in it together with the buffer bound at that moment. For `first` = 10
    // the base is 10 * 48 = 480 bytes, the colour starts at 496 and the axis at 512.
    void PointAt(size_t first) const {
        const auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
        const size_t base = first * sizeof(ParticleInstance);
        glBindBuffer(GL_ARRAY_BUFFER, instances);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, positionSize)));
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, color)));
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(ParticleInstance, axis)));
    }
};

std::unique_ptr<ParticleRenderer> ParticleRenderer::Create(std::string& error) {
    auto program = GlProgram::Build(ParticleShader(), error);
    if (!program) return nullptr;
    // The constructor is private, so `make_unique` cannot reach it.
    std::unique_ptr<ParticleRenderer> renderer(new ParticleRenderer());
    renderer->gl_ = std::make_unique<Gl>();
    Gl& gl = *renderer->gl_;
    gl.program = std::move(program);
    gl.viewProj = gl.program->Location("u_ViewProj");
    gl.cameraPos = gl.program->Location("u_CameraPos");
    gl.cameraRight = gl.program->Location("u_CameraRight");
    gl.cameraUp = gl.program->Location("u_CameraUp");
    gl.dotSampler = gl.program->Location("u_Dot");

    const std::vector<uint8_t> texels = DotTexels();
    glGenTextures(1, &gl.dot);
    glBindTexture(GL_TEXTURE_2D, gl.dot);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, kDotSize, kDotSize, 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
    SetTextureSampling(GL_LINEAR);

    // In triangle strip order, two triangles cover the quad. The shader scales these corners by
    // half the particle size.
    constexpr std::array<float, 8> kCorners{-1, -1, 1, -1, -1, 1, 1, 1};
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.corners);
    glGenBuffers(1, &gl.instances);
    glBindVertexArray(gl.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.corners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kCorners), kCorners.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    for (GLuint attribute = 1; attribute <= 3; ++attribute) {
        glEnableVertexAttribArray(attribute);
        // Advances once per instance; attribute 0 keeps the default divisor of 0 and steps through
        // the corners for each instance.
        glVertexAttribDivisor(attribute, 1);
    }
    gl.PointAt(0);
    glBindVertexArray(0);
    // On failure `renderer` goes out of scope here and its destructor deletes the objects made
    // above.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) {
        error = "OpenGL error " + std::to_string(e) + " while setting up the particle renderer";
        return nullptr;
    }
    return renderer;
}

ParticleRenderer::~ParticleRenderer() = default;

void ParticleRenderer::Draw(const ParticleScene& scene, const ParticleView& view) {
    drawCalls_ = 0;
    Gl& gl = *gl_;
    // Gather every live particle, alpha-blended systems first; each system is one run.
    gl.scratch.clear();
    // The drawing loop below must visit systems in exactly this order, or its offsets would pick
    // another system's particles.
    for (ParticleBlend pass : {ParticleBlend::Alpha, ParticleBlend::Additive})
        for (const ParticleSystem* system : scene.Systems()) {
            if (system->blend != pass) continue;
            for (const Particle& p : system->Particles()) {
                // Half of the stretched length, since the shader extends the quad both ways from
                // the centre: a velocity of length 4 with a stretch of 0.5 gives an axis of length
                // 1.
                const Vec3 axis =
                    system->stretch > 0.0f ? system->WorldVelocity(p) * (0.5f * system->stretch) : Vec3(0.0f);
                gl.scratch.push_back(
                    {Vec4(system->WorldPosition(p), system->SizeOf(p)), system->ColorOf(p), Vec4(axis, 0.0f)});
            }
        }
    // Leaves before touching any OpenGL state, with the draw call count at 0.
    if (gl.scratch.empty()) return;

    glBindBuffer(GL_ARRAY_BUFFER, gl.instances);
    // At least doubles: from 100 instances, a need of 120 allocates 200 and a need of 500
    // allocates 500. Passing no data only reserves storage; the call after this block fills the
    // part in use.
    if (gl.scratch.size() > gl.capacity) {
        gl.capacity = std::max(gl.scratch.size(), gl.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.capacity * sizeof(ParticleInstance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(gl.scratch.size() * sizeof(ParticleInstance)),
                    gl.scratch.data());

    glEnable(GL_DEPTH_TEST);
    // Particles are tested against the meshes but do not hide each other.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glUseProgram(gl.program->Id());
    glUniformMatrix4fv(gl.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(gl.cameraPos, 1, glm::value_ptr(view.cameraPosition));
    glUniform3fv(gl.cameraRight, 1, glm::value_ptr(view.cameraRight));
    glUniform3fv(gl.cameraUp, 1, glm::value_ptr(view.cameraUp));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.dot);
    glUniform1i(gl.dotSampler, 0);
    glBindVertexArray(gl.vao);
    size_t first = 0;
    for (ParticleBlend pass : {ParticleBlend::Alpha, ParticleBlend::Additive}) {
        // Alpha blending covers what is behind it, while additive blending only adds light, so the
        // order among additive systems does not change the sum.
        if (pass == ParticleBlend::Alpha)
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        for (const ParticleSystem* system : scene.Systems()) {
            if (system->blend != pass || system->ParticleCount() == 0) continue;
            gl.PointAt(first);
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, system->ParticleCount());
            // With systems of 30 and 20 particles, the first draws from instance 0 and the second
            // from 30.
            first += static_cast<size_t>(system->ParticleCount());
            ++drawCalls_;
        }
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    // A depth clear obeys this mask too, so leaving it off would also stop later clears of the
    // depth buffer.
    glDepthMask(GL_TRUE);
}

}  // namespace vek::engine

/*
 * Grades a rendered frame in place with one full-screen triangle. Create builds the program, looks
 * up its uniforms and makes a texture with a framebuffer around it, and Apply depends on all of
 * these. Apply first blits the target's colour into that texture, then draws back into the target
 * while sampling the copy, because reading a texture that is being drawn to is undefined in GL.
 * The size is fixed at creation, so a target of another size needs a new pass.
 */
#include "engine/render/color_grading_pass.h"

#include "engine/render/color_grading.h"
#include "engine/render/gl_program.h"

#include <epoxy/gl.h>

namespace vek::engine {

namespace {

// One triangle that covers the screen; the texture coordinate runs 0..1 over the visible part.
constexpr std::string_view kVertex = R"(
out vec2 v_Uv;
void main() {
    vec2 corner = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
    v_Uv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Values may pass 1 between the steps, since only the last line clamps above. The max with 0 comes
// before pow because GLSL leaves pow of a negative base undefined. A grey of 0.5 with lift 0.1,
// gain 1.2 and gamma 2 goes to 0.55, 0.66, then about 0.81; the luma weights add up to 1, so
// saturation leaves greys as they are.
constexpr std::string_view kFragment = R"(
in vec2 v_Uv;
uniform sampler2D u_Image;
uniform vec3 u_Lift;
uniform vec3 u_Gamma;
uniform vec3 u_Gain;
uniform float u_Saturation;
out vec4 o_Color;
void main() {
    vec3 c = texture(u_Image, v_Uv).rgb;
    c = c + u_Lift * (1.0 - c);
    c = max(c * u_Gain, vec3(0.0));
    c = pow(c, 1.0 / u_Gamma);
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    o_Color = vec4(clamp(mix(vec3(luma), c, u_Saturation), 0.0, 1.0), 1.0);
}
)";

const ShaderSource kGrading{"ColorGrading", {kGlslVersion, kVertex}, {kGlslVersion, kFragment}};

}  // namespace

// An early return destroys the half-built pass, whose destructor then frees whatever was already
// made.
std::unique_ptr<ColorGradingPass> ColorGradingPass::Create(int width, int height, std::string& error) {
    std::unique_ptr<ColorGradingPass> pass(new ColorGradingPass());
    pass->width_ = width;
    pass->height_ = height;
    if (!(pass->program_ = GlProgram::Build(kGrading, error))) return nullptr;
    pass->image_ = pass->program_->Location("u_Image");
    pass->lift_ = pass->program_->Location("u_Lift");
    pass->gamma_ = pass->program_->Location("u_Gamma");
    pass->gain_ = pass->program_->Location("u_Gain");
    pass->saturation_ = pass->program_->Location("u_Saturation");

    glGenTextures(1, &pass->copyTexture_);
    glBindTexture(GL_TEXTURE_2D, pass->copyTexture_);
    // The null pointer reserves storage without uploading anything; Apply fills it by blit.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Pixel for pixel: the copy is sampled at the centres of its own texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &pass->copyFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, pass->copyFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pass->copyTexture_, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        error = "the colour-grading copy target is not complete";
        return nullptr;
    }
    glGenVertexArrays(1, &pass->vao_);  // the core profile draws only with a vertex array bound
    return pass;
}

// Names still 0 are ignored by the glDelete calls, so a partly built pass may end here. The
// program goes after this body, with the members, and needs the context too.
ColorGradingPass::~ColorGradingPass() {
    glDeleteVertexArrays(1, &vao_);
    glDeleteFramebuffers(1, &copyFbo_);
    glDeleteTextures(1, &copyTexture_);
}

void ColorGradingPass::Apply(unsigned target, const ColorGrading& grading) {
    // Resolving a multisampled target needs a blit of the same size, which this copy is.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, copyFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width_, height_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glUseProgram(program_->Id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, copyTexture_);
    // Sampler uniforms take a unit number, not a texture name: 0 matches GL_TEXTURE0 above.
    glUniform1i(image_, 0);
    glUniform3f(lift_, grading.lift.r, grading.lift.g, grading.lift.b);
    glUniform3f(gamma_, grading.gamma.r, grading.gamma.g, grading.gamma.b);
    glUniform3f(gain_, grading.gain.r, grading.gain.g, grading.gain.b);
    glUniform1f(saturation_, grading.saturation);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The depth mask also governs depth clears, so leaving it off would stop a later glClear from
    // resetting depth.
    glDepthMask(GL_TRUE);
}

}  // namespace vek::engine

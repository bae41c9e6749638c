/*
 * Draws the interface's triangles with one shader, one vertex buffer and one atlas texture. Create
 * compiles the shader and records the vertex layout once; each Draw then has the batch rebuild its
 * triangles, refreshes the texture and buffer, sets the blend state and draws. Gl remembers the
 * uploaded atlas revision and the buffer's size, so an unchanged atlas is not sent again and the
 * buffer is reallocated only to grow.
 */
#include "engine/render/ui_pass.h"

#include "engine/render/gl_program.h"
#include "engine/render/ui_batch.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstddef>

namespace vek::engine {

namespace {

// Maps pixels to clip space: on an image 800 pixels wide, x = 200 becomes 200 / 800 * 2 - 1 =
// -0.5. No flip of y is needed, as both spaces run upwards.
constexpr std::string_view kVertex = R"(
layout(location = 0) in vec2 a_Position;   // pixels
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform vec2 u_ScreenSize;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = vec4(a_Position / u_ScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr std::string_view kFragment = R"(
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Atlas;
out vec4 o_Color;
void main() {
    float coverage = texture(u_Atlas, v_Uv).r;
    if (coverage * v_Color.a <= 0.0) discard;  // the empty parts of quads blend nothing
    o_Color = vec4(v_Color.rgb, v_Color.a * coverage);
}
)";

const ShaderSource kInterface{"Interface", {kGlslVersion, kVertex}, {kGlslVersion, kFragment}};

}  // namespace

struct UiPass::Gl {
    std::unique_ptr<GlProgram> program;
    int screen = -1, atlas = -1;
    GLuint vao = 0, vbo = 0, texture = 0;
    size_t capacity = 0;    // bytes of vbo
    uint64_t uploaded = 0;  // atlas revision in `texture`
    int textureSize = 0;

    // Runs before `program` is released. GL ignores the name 0, so a pass dropped after a failed
    // shader build deletes nothing here.
    ~Gl() {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteTextures(1, &texture);
    }
};

std::unique_ptr<UiPass> UiPass::Create(std::string& error) {
    std::unique_ptr<UiPass> pass(new UiPass());
    pass->gl_ = std::make_unique<Gl>();
    Gl& gl = *pass->gl_;
    if (!(gl.program = GlProgram::Build(kInterface, error))) return nullptr;
    gl.screen = gl.program->Location("u_ScreenSize");
    gl.atlas = gl.program->Location("u_Atlas");
    glGenVertexArrays(1, &gl.vao);
    glGenBuffers(1, &gl.vbo);
    glBindVertexArray(gl.vao);
    // Must be bound before the attribute pointers are set, because each pointer call stores the
    // currently bound buffer in the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    glGenTextures(1, &gl.texture);
    return pass;
}

UiPass::~UiPass() = default;

void UiPass::Draw(UiBatch& batch, int width, int height) {
    batch.Build(Vec2(static_cast<float>(width), static_cast<float>(height)));
    const std::vector<UiVertex>& vertices = batch.Vertices();
    if (vertices.empty() || !batch.Atlas()) return;
    Gl& gl = *gl_;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.texture);
    // textureSize starts at 0, so the first atlas is uploaded even if its revision is 0.
    if (gl.uploaded != batch.AtlasRevision() || gl.textureSize != batch.AtlasSize()) {
        // Rows are tightly packed bytes; at GL's default alignment of 4, a 5-texel row would be
        // read as 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, batch.AtlasSize(), batch.AtlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     batch.Atlas());
        SetTextureSampling(GL_LINEAR);
        gl.uploaded = batch.AtlasRevision();
        gl.textureSize = batch.AtlasSize();
    }
    const size_t bytes = vertices.size() * sizeof(UiVertex);
    glBindBuffer(GL_ARRAY_BUFFER, gl.vbo);
    if (bytes > gl.capacity) {
        // At least doubling keeps slow growth from reallocating every frame: from 2000 bytes, a
        // need of 3000 gives 4000.
        gl.capacity = std::max(bytes, gl.capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl.capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses the source factor ONE so an opaque target stays opaque: 0.5 over 1 gives 0.5 +
    // 0.5 = 1, where SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(gl.program->Id());
    glUniform2f(gl.screen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(gl.atlas, 0);
    glBindVertexArray(gl.vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    batch.Clear();
}

}  // namespace vek::engine

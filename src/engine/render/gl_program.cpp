/*
 * Compiles and links shader programs, then asks the linked program which material parameters it
 * has. Build runs Compile for both stages, links, and ends with Reflect, which fills the list of
 * material uniforms with locations, default values and texture units. When drawing, MaterialValue
 * finds a material's value for such an entry and UploadMaterialValue sends it to the program in
 * use, falling back to the recorded default when the pointer is null.
 */
#include "engine/render/gl_program.h"

#include "engine/render/material.h"

#include <epoxy/gl.h>

#include <array>
#include <string_view>

namespace vek::engine {

void SetTextureSampling(int filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

namespace {

// GL's log length counts the closing zero byte, so the trailing zeros and newlines are trimmed
// before the text goes into an error message.
std::string CompileLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns 0, which is never a valid shader name, on failure; the shader is deleted only after its
// log has been read.
GLuint Compile(GLenum stage, const std::array<std::string_view, 5>& parts, const std::string& name,
               std::string& error) {
    GLuint shader = glCreateShader(stage);
    std::array<const GLchar*, 5> data{};
    std::array<GLint, 5> lengths{};
    for (size_t i = 0; i < parts.size(); ++i) {
        // A default-constructed string_view has a null data pointer, so unused parts are passed as
        // an empty string of length 0. Explicit lengths are needed because a view need not end in
        // a zero byte.
        data[i] = parts[i].data() ? parts[i].data() : "";
        lengths[i] = static_cast<GLint>(parts[i].size());
    }
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), data.data(), lengths.data());
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    error = "shader '" + name + "': the " + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " stage does not compile: " + CompileLog(shader);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

// The result points into the material's own storage, so use it before the material changes.
const float* MaterialValue(const Material& material, const MaterialUniform& u) {
    switch (u.kind) {
        case ParameterKind::Float: return material.FindFloat(u.name);
        case ParameterKind::Vector: {
            const Vec4* value = material.FindColor(u.name);
            if (!value) value = material.FindVector(u.name);
            return value ? &value->x : nullptr;
        }
        case ParameterKind::Matrix: {
            const Mat4* value = material.FindMatrix(u.name);
            // The address of the first element stands for all 16 floats, which the upload reads in
            // order without transposing.
            return value ? &(*value)[0][0] : nullptr;
        }
        case ParameterKind::Texture: break;
    }
    return nullptr;
}

// glUniform calls act on the program in use, so the one that `u` was reflected from must be bound
// first.
void UploadMaterialValue(const MaterialUniform& u, const float* value) {
    switch (u.kind) {
        case ParameterKind::Float: glUniform1f(u.location, value ? *value : u.fallback.x); break;
        case ParameterKind::Vector: glUniform4fv(u.location, 1, value ? value : &u.fallback.x); break;
        case ParameterKind::Matrix:  // no default beyond the source's own
            if (value) glUniformMatrix4fv(u.location, 1, GL_FALSE, value);
            break;
        case ParameterKind::Texture: break;
    }
}

// On every failure the unique_ptr destroys the program object, and the destructor skips the GL
// delete while the id is still 0.
std::unique_ptr<GlProgram> GlProgram::Build(const ShaderSource& source, std::string& error) {
    std::unique_ptr<GlProgram> program(new GlProgram());
    program->name_ = std::string(source.name);
    const GLuint vertex = Compile(GL_VERTEX_SHADER, source.vertex, program->name_, error);
    if (!vertex) return nullptr;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, source.fragment, program->name_, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return nullptr;
    }
    program->id_ = glCreateProgram();
    glAttachShader(program->id_, vertex);
    glAttachShader(program->id_, fragment);
    glLinkProgram(program->id_);
    // Attached shaders are only marked for deletion here and go away with the program, so this one
    // place covers both link results.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program->id_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program->id_, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<size_t>(length > 0 ? length : 0), '\0');
        if (length > 0) glGetProgramInfoLog(program->id_, length, nullptr, log.data());
        error = "shader '" + program->name_ + "' does not link: " + log;
        return nullptr;
    }
    program->Reflect();
    return program;
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

int GlProgram::Location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

// The list does not change after Build, so an index found once stays valid for the program's life.
int GlProgram::MaterialIndex(std::string_view name) const {
    for (size_t i = 0; i < materialUniforms_.size(); ++i)
        if (materialUniforms_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Must run right after linking, before any upload, because the values read back here are recorded
// as the source's defaults.
void GlProgram::Reflect() {
    GLint count = 0, longest = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(id_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    std::string name(static_cast<size_t>(longest > 0 ? longest : 1), '\0');
    int nextUnit = 0;
    // glUniform1i below writes to the program in use, so it has to be bound during the loop.
    glUseProgram(id_);
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id_, static_cast<GLuint>(i), longest, &length, &size, &type, name.data());
        const std::string uniform(name.data(), static_cast<size_t>(length));
        // Engine uniforms lack the leading underscore and are set through Location instead; a size
        // above 1 means an array.
        if (uniform.empty() || uniform.front() != '_' || size != 1) continue;
        MaterialUniform entry{uniform, ParameterKind::Float, glGetUniformLocation(id_, uniform.c_str()), Vec4(0.0f), 0};
        if (type == GL_FLOAT) {
            glGetUniformfv(id_, entry.location, &entry.fallback.x);
        } else if (type == GL_FLOAT_VEC4) {
            entry.kind = ParameterKind::Vector;
            glGetUniformfv(id_, entry.location, &entry.fallback.x);
        } else if (type == GL_FLOAT_MAT4) {
            entry.kind = ParameterKind::Matrix;
        } else if (type == GL_SAMPLER_2D) {
            entry.kind = ParameterKind::Texture;
            // Only samplers use up units: a sampler, a float and another sampler get units 0 and
            // 1. The assignment is program state, so it needs no repeating per draw.
            entry.textureUnit = nextUnit++;
            glUniform1i(entry.location, entry.textureUnit);
        } else {
            continue;
        }
        materialUniforms_.push_back(std::move(entry));
    }
    glUseProgram(0);
}

}  // namespace vek::engine

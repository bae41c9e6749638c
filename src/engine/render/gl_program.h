// A linked GL program and what it reads: engine inputs by location, material parameters by name.
//
// Contract:
// - `Build` compiles and links; on failure it returns nullptr and an error naming the shader and
//   quoting the driver's log.
// - Uniforms whose names start with '_' are material parameters. After linking, each one is
//   listed once with its kind (float, vector/colour, matrix, texture) and the value the source gives it
//   (its default); textures get texture units from 0 up. Arrays and other types are not
//   material parameters.
// - Needs a current GL context; the destructor deletes the program in it.
#pragma once

#include "engine/math/math.h"
#include "engine/render/shaders.h"

#include <memory>
#include <string>
#include <vector>

namespace vek::engine {

enum class ParameterKind : uint8_t { Float, Vector, Matrix, Texture };

struct MaterialUniform {
    std::string name;
    ParameterKind kind;
    int location;
    Vec4 fallback;    // the source's default value (x for a float)
    int textureUnit;  // textures only
};

class Material;

/// Where `material` keeps the value of a float, vector (colour first) or matrix uniform, or
/// nullptr when it lacks it (and for textures).
const float* MaterialValue(const Material& material, const MaterialUniform& uniform);
/// Sets a float, vector or matrix uniform of the current program from `value` (nullptr: the
/// source's default); textures are left to the caller.
void UploadMaterialValue(const MaterialUniform& uniform, const float* value);

/// Samples the 2D texture bound now with `filter` (GL_LINEAR or GL_NEAREST) both ways and clamps
/// it at its edges: how every texture the renderer makes is read.
void SetTextureSampling(int filter);

class GlProgram {
public:
    static std::unique_ptr<GlProgram> Build(const ShaderSource& source, std::string& error);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    unsigned Id() const { return id_; }
    const std::string& Name() const { return name_; }
    /// Location of an engine uniform, -1 when the program does not use it. Call at set-up only.
    int Location(const char* uniform) const;
    const std::vector<MaterialUniform>& MaterialUniforms() const { return materialUniforms_; }
    /// Index in MaterialUniforms() of `name`, or -1.
    int MaterialIndex(std::string_view name) const;

private:
    GlProgram() = default;
    void Reflect();

    unsigned id_ = 0;
    std::string name_;
    std::vector<MaterialUniform> materialUniforms_;
};

}  // namespace vek::engine

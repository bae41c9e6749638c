// A material: a shader by name and its named parameters.
//
// Contract:
// - Parameters are floats, vectors (four floats), colours (four floats, linear RGBA) and texture
//   names; each kind has its own names.
// - Get of an absent parameter returns zero (0, (0, 0, 0, 0), an empty name); Has tells absent
//   from zero.
// - Set on a name the material already has does not allocate; callers keep their parameter names
//   as strings built once.
#pragma once

#include "engine/math/math.h"

#include <string>
#include <unordered_map>

namespace vek::engine {

class TypeRegistry;

class Material {
public:
    /// Name for logs and the debug view.
    std::string name;
    /// Name of the shader the renderer draws with.
    std::string shader;

    void SetFloat(const std::string& parameter, float value) { floats_[parameter] = value; }
    float GetFloat(const std::string& parameter) const { return Lookup(floats_, parameter); }
    bool HasFloat(const std::string& parameter) const { return floats_.contains(parameter); }

    void SetVector(const std::string& parameter, const Vec4& value) { vectors_[parameter] = value; }
    Vec4 GetVector(const std::string& parameter) const { return Lookup(vectors_, parameter); }
    bool HasVector(const std::string& parameter) const { return vectors_.contains(parameter); }

    void SetColor(const std::string& parameter, const Vec4& value) { colors_[parameter] = value; }
    Vec4 GetColor(const std::string& parameter) const { return Lookup(colors_, parameter); }
    bool HasColor(const std::string& parameter) const { return colors_.contains(parameter); }

    void SetTexture(const std::string& parameter, const std::string& texture) { textures_[parameter] = texture; }
    const std::string& GetTexture(const std::string& parameter) const;
    bool HasTexture(const std::string& parameter) const { return textures_.contains(parameter); }

private:
    friend void RegisterRenderTypes(TypeRegistry& registry);

    template <typename V>
    static V Lookup(const std::unordered_map<std::string, V>& map, const std::string& parameter) {
        auto it = map.find(parameter);
        return it == map.end() ? V{} : it->second;
    }

    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, Vec4> vectors_;
    std::unordered_map<std::string, Vec4> colors_;
    std::unordered_map<std::string, std::string> textures_;
};

}  // namespace vek::engine

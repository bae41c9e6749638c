// A material: a shader by name and its named parameters.
//
// Contract:
// - Parameters are floats, vectors (four floats), colours (four floats, linear RGBA), 4 x 4
//   matrices and texture names; each kind has its own names.
// - Get of an absent parameter returns zero (0, (0, 0, 0, 0), an empty name); Has tells absent
//   from zero.
// - Set on a name the material already has does not allocate; callers keep their parameter names
//   as strings built once.
// - Find returns the storage of a parameter, or nullptr when absent; that storage stays where it
//   is for the material's life, so a renderer resolves names once and reads values through it.
// - `Revision()` changes whenever a parameter is added or a texture name is set: what was resolved
//   by name stays right while it does not change.
// - A material carries one render cache (what a renderer derived from it: resolved parameters,
//   uploaded textures); it dies with the material, and a copy of a material starts without one.
#pragma once

#include "engine/math/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace vek::engine {

class TypeRegistry;

/// What a renderer keeps per material; the renderer defines it.
class MaterialCache {
public:
    virtual ~MaterialCache() = default;
};

class Material {
public:
    /// Name for logs and the debug view.
    std::string name;
    /// Name of the shader the renderer draws with.
    std::string shader;

    void SetFloat(const std::string& parameter, float value) { Store(floats_, parameter, value); }
    float GetFloat(const std::string& parameter) const { return Lookup(floats_, parameter); }
    bool HasFloat(const std::string& parameter) const { return floats_.contains(parameter); }
    const float* FindFloat(const std::string& parameter) const { return Find(floats_, parameter); }

    void SetVector(const std::string& parameter, const Vec4& value) { Store(vectors_, parameter, value); }
    Vec4 GetVector(const std::string& parameter) const { return Lookup(vectors_, parameter); }
    bool HasVector(const std::string& parameter) const { return vectors_.contains(parameter); }
    const Vec4* FindVector(const std::string& parameter) const { return Find(vectors_, parameter); }

    void SetColor(const std::string& parameter, const Vec4& value) { Store(colors_, parameter, value); }
    Vec4 GetColor(const std::string& parameter) const { return Lookup(colors_, parameter); }
    bool HasColor(const std::string& parameter) const { return colors_.contains(parameter); }
    const Vec4* FindColor(const std::string& parameter) const { return Find(colors_, parameter); }

    void SetMatrix(const std::string& parameter, const Mat4& value) { Store(matrices_, parameter, value); }
    Mat4 GetMatrix(const std::string& parameter) const { return Lookup(matrices_, parameter); }
    const Mat4* FindMatrix(const std::string& parameter) const { return Find(matrices_, parameter); }

    /// Setting a texture always counts as a change of revision: the renderer loads the new image.
    void SetTexture(const std::string& parameter, const std::string& texture);
    const std::string& GetTexture(const std::string& parameter) const;
    bool HasTexture(const std::string& parameter) const { return textures_.contains(parameter); }
    const std::string* FindTexture(const std::string& parameter) const { return Find(textures_, parameter); }

    uint64_t Revision() const { return revision_; }

    MaterialCache* RenderCache() const { return cache_.get(); }
    void SetRenderCache(std::unique_ptr<MaterialCache> cache) const { cache_.Reset(std::move(cache)); }

private:
    friend void RegisterRenderTypes(TypeRegistry& registry);

    template <typename V>
    static V Lookup(const std::unordered_map<std::string, V>& map, const std::string& parameter) {
        auto it = map.find(parameter);
        return it == map.end() ? V{} : it->second;
    }
    template <typename V>
    static const V* Find(const std::unordered_map<std::string, V>& map, const std::string& parameter) {
        auto it = map.find(parameter);
        return it == map.end() ? nullptr : &it->second;
    }
    template <typename V>
    void Store(std::unordered_map<std::string, V>& map, const std::string& parameter, const V& value) {
        auto [it, added] = map.try_emplace(parameter, value);
        if (added)
            ++revision_;
        else
            it->second = value;
    }

    /// Owns the cache; copying a material never copies it (it points into the original's values).
    class CacheSlot {
    public:
        CacheSlot() = default;
        CacheSlot(const CacheSlot&) {}
        CacheSlot& operator=(const CacheSlot&) {
            cache_.reset();
            return *this;
        }
        MaterialCache* get() const { return cache_.get(); }
        void Reset(std::unique_ptr<MaterialCache> cache) { cache_ = std::move(cache); }

    private:
        std::unique_ptr<MaterialCache> cache_;
    };

    std::unordered_map<std::string, float> floats_;
    std::unordered_map<std::string, Vec4> vectors_;
    std::unordered_map<std::string, Vec4> colors_;
    std::unordered_map<std::string, Mat4> matrices_;
    std::unordered_map<std::string, std::string> textures_;
    uint64_t revision_ = 0;
    mutable CacheSlot cache_;
};

}  // namespace vek::engine

// Post-processing volumes: typed settings placed in the scene and blended per camera.
//
// Contract:
// - A `VolumeComponent` is one effect's settings: a fixed list of typed parameters (bool, float,
//   clamped float, colour, 2-vector, texture), each with an override flag, off by default. Kinds
//   derive from it, list their parameters once in their constructor (`Parameters(...)`) and are
//   registered as kinds of the family `VolumeComponent`.
// - A `Volume` (component) holds a profile of such components. Global volumes apply everywhere;
//   local ones are a box (`size`, in scene units, turned with the object) or a sphere (`radius`)
//   around their object, applying fully inside and fading to nothing over `blendDistance` outside.
//   `weight` (0..1) scales the whole volume; `priority` orders the blend.
// - `VolumeStack::Update(volumes, position)` rebuilds the stack for a camera at `position`: every
//   component starts from its defaults (override off), then the volumes blend in from the lowest
//   priority to the highest (equal priorities in the order they were enabled), each with factor
//   weight x distance fade; a factor of 0 leaves the stack as it is. Only parameters whose
//   override flag is on take part, and they set the stack's flag. Floats, clamped floats, colours
//   and vectors move from the stack's value towards the volume's by the factor; bools and textures
//   take the volume's value whenever the factor is above 0.
// - Clamped floats are read through `Value()`, which clamps to the parameter's range: an
//   authored or animated value outside it counts as the nearest bound.
// - `Get<T>()` returns the stack's blended T, at its defaults when no volume carries one; the
//   first request of a kind allocates, later updates do not.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/math/math.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace vek::engine {

/// A screen-sized colour target that passes draw into and materials sample by its name.
struct RenderTexture {
    std::string name;
};

class VolumeParameterBase {
public:
    virtual ~VolumeParameterBase() = default;
    /// Takes value and flag of `other`, which has this parameter's type.
    virtual void CopyFrom(const VolumeParameterBase& other) = 0;
    /// Moves towards `to`'s value by `t` in 0..1 (see the contract above).
    virtual void Interp(const VolumeParameterBase& to, float t) = 0;

    bool overrideState = false;
};

template <typename T>
class VolumeParameter : public VolumeParameterBase {
public:
    VolumeParameter() = default;
    explicit VolumeParameter(T v) : value(v) {}
    void CopyFrom(const VolumeParameterBase& other) override {
        const auto& o = static_cast<const VolumeParameter&>(other);
        overrideState = o.overrideState;
        value = o.value;
    }
    void Interp(const VolumeParameterBase& to, float t) override {
        const auto& o = static_cast<const VolumeParameter&>(to);
        if constexpr (std::is_same_v<T, bool>)
            value = t > 0.0f ? o.value : value;
        else
            value = value + (o.value - value) * t;
    }

    T value{};
};

using BoolParameter = VolumeParameter<bool>;
using FloatParameter = VolumeParameter<float>;
using ColorParameter = VolumeParameter<Vec4>;
using Vector2Parameter = VolumeParameter<Vec2>;

class ClampedFloatParameter final : public VolumeParameter<float> {
public:
    ClampedFloatParameter() : ClampedFloatParameter(0.0f, 0.0f, 1.0f) {}
    ClampedFloatParameter(float v, float lo, float hi) : VolumeParameter<float>(v), min(lo), max(hi) {}
    float Value() const { return std::clamp(value, min, max); }
    void Interp(const VolumeParameterBase& to, float t) override {
        const float target = static_cast<const ClampedFloatParameter&>(to).Value();
        value = Value() + (target - Value()) * t;
    }

    float min, max;
};

class TextureParameter final : public VolumeParameterBase {
public:
    void CopyFrom(const VolumeParameterBase& other) override {
        const auto& o = static_cast<const TextureParameter&>(other);
        overrideState = o.overrideState;
        value = o.value;
    }
    void Interp(const VolumeParameterBase& to, float t) override {
        if (t > 0.0f) value = static_cast<const TextureParameter&>(to).value;
    }
    /// The render texture, or null (none).
    const RenderTexture* Get() const { return value.Get(); }

    AssetRef<RenderTexture> value;
};

class VolumeComponent {
public:
    static constexpr size_t kMaxParameters = 12;

    VolumeComponent() = default;
    virtual ~VolumeComponent() = default;
    VolumeComponent(const VolumeComponent&) = delete;
    VolumeComponent& operator=(const VolumeComponent&) = delete;

    /// A fresh instance of the same kind, at its defaults.
    virtual std::unique_ptr<VolumeComponent> CreateDefault() const = 0;

    size_t ParameterCount() const { return count_; }
    VolumeParameterBase& Parameter(size_t i) { return *parameters_[i]; }
    const VolumeParameterBase& Parameter(size_t i) const { return *parameters_[i]; }

protected:
    /// Lists the parameters, in a fixed order, from the kind's constructor.
    void Parameters(std::initializer_list<VolumeParameterBase*> list);

private:
    std::array<VolumeParameterBase*, kMaxParameters> parameters_{};
    size_t count_ = 0;
};

/// Shorthand for a kind's CreateDefault.
template <typename Derived>
class VolumeComponentOf : public VolumeComponent {
public:
    std::unique_ptr<VolumeComponent> CreateDefault() const override { return std::make_unique<Derived>(); }
};

/// The air and light of the scene, read by the renderer for its camera: exponential distance fog
/// of `fogDensity` per scene unit in `fogColor` (linear; without an override the camera's clear
/// colour) over the camera's own faint haze, and tints (linear RGB, multiplied in) of the sun's
/// colour and of the ambient light. The fog veils the sky too, so far things melt into it.
struct AtmosphereVolume final : VolumeComponentOf<AtmosphereVolume> {
    ColorParameter fogColor{Vec4(0.6f, 0.62f, 0.65f, 1.0f)};
    ClampedFloatParameter fogDensity{0.0f, 0.0f, 1.0f};
    ColorParameter lightTint{Vec4(1.0f)};
    ColorParameter ambientTint{Vec4(1.0f)};
    AtmosphereVolume() { Parameters({&fogColor, &fogDensity, &lightTint, &ambientTint}); }
};

enum class VolumeShape : uint8_t { Box, Sphere };

class Volume final : public Component {
public:
    bool isGlobal = true;
    VolumeShape shape = VolumeShape::Box;
    Vec3 size{1.0f, 1.0f, 1.0f};  // box edges, scene units
    float radius = 1.0f;          // sphere, scene units
    float blendDistance = 0.0f;   // scene units outside the shape over which it fades out
    float priority = 0.0f;
    float weight = 1.0f;  // clamped to 0..1 when blending
    std::vector<std::unique_ptr<VolumeComponent>> profile;

    /// The blend factor for a camera at `position`: weight x distance fade, in 0..1.
    float Factor(const Vec3& position) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Ties the weight of the Volume on its object to slow motion: every late update the weight is 1
/// while the global time scale is above 0 and at most `fullBelow`, fading to 0 as the scale rises
/// to 1; at scale 1 and above, and at 0 (a pause or a frozen world), it is 0.
class SlowMotionVolume final : public Component {
public:
    float fullBelow = 0.6f;

protected:
    void LateUpdate() override;
};

/// The world's active, enabled volumes, in the order they were (last) enabled.
class Volumes final : public WorldSystem {
public:
    explicit Volumes(World&) {}
    void Add(Volume& volume) {
        if (std::find(list_.begin(), list_.end(), &volume) == list_.end()) list_.push_back(&volume);
    }
    void Remove(Volume& volume) { std::erase(list_, &volume); }
    const std::vector<Volume*>& List() const { return list_; }

private:
    std::vector<Volume*> list_;
};

class VolumeStack {
public:
    /// Rebuilds every component from the volumes for a camera at `position` (scene units).
    void Update(const Volumes& volumes, const Vec3& position);

    template <typename T>
    const T& Get() {
        return static_cast<const T&>(Slot(typeid(T), [] { return std::unique_ptr<VolumeComponent>(new T()); }));
    }

private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<VolumeComponent> defaults;
        std::unique_ptr<VolumeComponent> blended;
    };
    template <typename Make>
    VolumeComponent& Slot(std::type_index type, Make make) {
        for (Entry& e : entries_)
            if (e.type == type) return *e.blended;
        return Add(type, make());
    }
    VolumeComponent& Add(std::type_index type, std::unique_ptr<VolumeComponent> fresh);

    std::vector<Entry> entries_;
    std::vector<const Volume*> order_;  // reused: volumes sorted by priority
};

}  // namespace vek::engine

/*
 * Registers the physics components with the content type registry, binding field names to members
 * and attaching the checks on their values. The three colliders share ColliderFields for what they
 * have in common and then add their own size checks. PhysicsSettings is checked as a whole,
 * because its ignored pairs refer to its layer names.
 */
#include "engine/physics/physics_types.h"

#include "engine/content/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/rigidbody.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace vek::engine {

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// False for NaN and infinity as well as for 0 and below.
bool Positive(float value) { return std::isfinite(value) && value > 0.0f; }

// Templated on the concrete collider so that the returned builder can still take that type's own
// checks.
template <typename C>
TypeBuilder<C> ColliderFields(TypeBuilder<C> builder) {
    return builder.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Validate([](const C& c, ValidationContext& v) {
            if (!Finite(c.center)) v.Error("center", "must be finite");
            if (!std::isfinite(c.friction) || c.friction < 0.0f) v.Error("friction", "must be finite and at least 0");
        });
}

void ValidateSettings(const PhysicsSettings& s, ValidationContext& v) {
    // Sorted by index so that messages come in a stable order.
    std::map<int, std::string> byIndex;
    std::vector<std::pair<int, std::string>> sorted;
    for (const auto& [name, index] : s.layers) sorted.emplace_back(index, name);
    std::sort(sorted.begin(), sorted.end());
    // Each layer reports its first failing check. With Ground and Body both at 8, Body sorts first
    // and takes the index, and the message for Ground names both.
    for (const auto& [index, name] : sorted) {
        if (name.empty()) {
            v.Error("layers", "a layer needs a name");
        } else if (!LayerTable::InRange(index)) {
            v.Error("layers", fmt::format("layer '{}' has index {}, outside 0..31", name, index));
        } else if (auto [it, added] = byIndex.emplace(index, name); !added) {
            v.Error("layers", fmt::format("layers '{}' and '{}' share index {}", it->second, name, index));
        } else if (name == "Default" && index != 0) {
            v.Error("layers", "layer 'Default' is index 0");
        }
    }
    // Built by the same function that Awake uses, so names resolve here as they will at run time.
    // "Default" is therefore known without being listed, unless index 0 has another name, and a
    // layer with an index out of range counts as unknown.
    const LayerTable table = s.ToLayerTable();
    for (size_t i = 0; i < s.ignore.size(); ++i) {
        const auto& pair = s.ignore[i];
        if (pair.size() != 2) {
            v.Error("ignore", fmt::format("entry {} must be a pair of layer names [A, B]", i));
            continue;
        }
        for (const std::string& name : pair)
            if (table.IndexOf(name) < 0) v.Error("ignore", fmt::format("entry {} names unknown layer '{}'", i, name));
    }
    if (!Finite(s.gravity)) v.Error("gravity", "must be finite");
}

}  // namespace

void RegisterPhysicsTypes(TypeRegistry& registry) {
    registry.Component<Rigidbody>("Rigidbody")
        .Field("mass", &Rigidbody::mass)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("freezeRotationX", &Rigidbody::freezeRotationX)
        .Field("freezeRotationY", &Rigidbody::freezeRotationY)
        .Field("freezeRotationZ", &Rigidbody::freezeRotationZ)
        .Validate([](const Rigidbody& b, ValidationContext& v) {
            if (!Positive(b.mass)) v.Error("mass", "must be finite and above 0");
        });

    ColliderFields(registry.Component<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size))
        .Validate([](const BoxCollider& c, ValidationContext& v) {
            // One message covers the three edges, however many fail.
            if (!Positive(c.size.x) || !Positive(c.size.y) || !Positive(c.size.z))
                v.Error("size", "every edge must be finite and above 0");
        });
    ColliderFields(registry.Component<SphereCollider>("SphereCollider").Field("radius", &SphereCollider::radius))
        .Validate([](const SphereCollider& c, ValidationContext& v) {
            if (!Positive(c.radius)) v.Error("radius", "must be finite and above 0");
        });
    ColliderFields(registry.Component<CapsuleCollider>("CapsuleCollider")
                       .Field("radius", &CapsuleCollider::radius)
                       .Field("height", &CapsuleCollider::height))
        .Validate([](const CapsuleCollider& c, ValidationContext& v) {
            if (!Positive(c.radius)) v.Error("radius", "must be finite and above 0");
            // A height of 0 is allowed, unlike a radius of 0: MakeShape clamps the straight part
            // at 0, so a short capsule becomes a sphere.
            if (!std::isfinite(c.height) || c.height < 0.0f) v.Error("height", "must be finite and at least 0");
        });

    registry.Component<PhysicsSettings>("PhysicsSettings")
        .Field("layers", &PhysicsSettings::layers)
        .Field("ignore", &PhysicsSettings::ignore)
        .Field("gravity", &PhysicsSettings::gravity)
        .Validate(ValidateSettings);
}

}  // namespace vek::engine

/*
 * Describes the particle enums, the burst struct and the particle component to the type registry,
 * pairing each authored name with a member. The validators report values that the simulation's
 * arithmetic depends on, each error under the name of the field concerned.
 */
#include "engine/particles/particles_types.h"

#include "engine/content/type_registry.h"
#include "engine/particles/particle_system.h"

#include <cmath>

namespace vek::engine {

namespace {

// Accepts equal ends, which fix the value, and rejects NaN, infinities, negative numbers and
// reversed pairs.
bool Range(Vec2 r) { return std::isfinite(r.x) && std::isfinite(r.y) && r.x >= 0.0f && r.x <= r.y; }

}  // namespace

void RegisterParticleTypes(TypeRegistry& registry) {
    // The numbers must match the order of the enumerators in particle_system.h; reordering them
    // there without changing these would give authored names a different meaning.
    registry.Enum<ParticleShape>("ParticleShape", {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}, {"Box", 3}});
    registry.Enum<ParticleSpace>("ParticleSpace", {{"Local", 0}, {"World", 1}});
    registry.Enum<ParticleBlend>("ParticleBlend", {{"Additive", 0}, {"Alpha", 1}});
    registry.Struct<ParticleBurst>("ParticleBurst")
        .Field("time", &ParticleBurst::time)
        .Field("count", &ParticleBurst::count)
        .Validate([](const ParticleBurst& b, ValidationContext& v) {
            // Written as a negated comparison so that NaN, which fails every comparison, is
            // reported too. The float checks below use the same form.
            if (!(b.time >= 0.0f)) v.Error("time", "must be a time in seconds of at least 0");
            if (b.count < 0) v.Error("count", "must not be negative");
        });
    registry.Component<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("looping", &ParticleSystem::looping)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("rateOverTime", &ParticleSystem::rateOverTime)
        .Field("bursts", &ParticleSystem::bursts)
        .Field("shape", &ParticleSystem::shape)
        .Field("radius", &ParticleSystem::radius)
        .Field("angle", &ParticleSystem::angle)
        .Field("boxSize", &ParticleSystem::boxSize)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("sizeOverLife", &ParticleSystem::sizeOverLife)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravity", &ParticleSystem::gravity)
        .Field("drag", &ParticleSystem::drag)
        .Field("simulationSpace", &ParticleSystem::simulationSpace)
        .Field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .Field("blend", &ParticleSystem::blend)
        .Field("stretch", &ParticleSystem::stretch)
        .Field("seed", &ParticleSystem::seed)
        .Validate([](const ParticleSystem& s, ValidationContext& v) {
            // The duration is the divisor when a looping system wraps its clock, and the clock
            // must be able to reach it for a cycle to end.
            if (!(s.duration > 0.0f) || !std::isfinite(s.duration)) v.Error("duration", "must be seconds above 0");
            // Awake allocates this many particles up front, so the upper bound also limits the
            // memory of one system.
            if (s.maxParticles <= 0 || s.maxParticles > 100000) v.Error("maxParticles", "must be between 1 and 100000");
            if (!(s.rateOverTime >= 0.0f)) v.Error("rateOverTime", "must not be negative");
            // Stricter than Range alone: [0, 1] passes Range but is rejected here, because a
            // particle's age is divided by its lifetime.
            if (!Range(s.startLifetime) || !(s.startLifetime.x > 0.0f))
                v.Error("startLifetime", "must be [min, max] seconds with 0 < min <= max");
            if (!Range(s.startSpeed)) v.Error("startSpeed", "must be [min, max] with 0 <= min <= max");
            if (!Range(s.startSize)) v.Error("startSize", "must be [min, max] with 0 <= min <= max");
            if (!(s.radius >= 0.0f)) v.Error("radius", "must not be negative");
            // Emit takes the tangent of this angle, which grows without bound towards 90 degrees.
            if (!(s.angle >= 0.0f && s.angle < 90.0f)) v.Error("angle", "must be degrees in [0, 90)");
            // A negative drag would make the factor in Step exceed 1 and speed particles up.
            if (!(s.drag >= 0.0f)) v.Error("drag", "must not be negative");
            if (!(s.stretch >= 0.0f)) v.Error("stretch", "must not be negative");
        });
}

}  // namespace vek::engine

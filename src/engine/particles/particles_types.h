// Registers the particle module's component with the content registry.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Enums "ParticleShape" (Point, Sphere, Cone, Box), "ParticleSpace" (Local, World),
/// "ParticleBlend" (Additive, Alpha); struct "ParticleBurst" (`time`, `count`); component
/// "ParticleSystem" with every authored field of particle_system.h under its own name. Ranges are
/// [min, max] pairs with 0 <= min <= max; `duration`, `maxParticles` and lifetimes are above 0.
void RegisterParticleTypes(TypeRegistry& registry);

}  // namespace vek::engine

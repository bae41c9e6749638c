// Registration of the physics module's content types.
#pragma once

namespace vek::engine {

class TypeRegistry;

/// Rigidbody, BoxCollider, SphereCollider, CapsuleCollider and PhysicsSettings, with their fields.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace vek::engine

#include "engine/physics/rigidbody.h"

#include "engine/content/type_registry.h"

namespace vek::engine {

void Rigidbody::Tick() {
    Transform& t = GetTransform();
    t.SetPosition(t.Position() + velocity_ * GetWorld().GetTime().FixedDeltaTime());
}

void Rigidbody::OnEnable() { GetWorld().System<RigidbodySystem>().Add(*this); }

void Rigidbody::OnDisable() { GetWorld().System<RigidbodySystem>().Remove(*this); }

void RegisterPhysicsTypes(TypeRegistry& registry) { registry.Component<Rigidbody>("Rigidbody"); }

}  // namespace vek::engine

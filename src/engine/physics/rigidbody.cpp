/*
 * Ties a body to its world's simulation as it is enabled and disabled, and keeps its velocity in a
 * field that outlasts its time in Bullet.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/assert.h"
#include "engine/physics/bullet_bridge.h"
#include "engine/physics/physics_world.h"

namespace vek::engine {

Rigidbody::Rigidbody() : bullet_(std::make_unique<BodyBullet>()) {
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &bullet_->compound);
    bullet_->body = std::make_unique<btRigidBody>(info);
}

Rigidbody::~Rigidbody() { VEK_ASSERT(!inSimulation_, "a rigid body was destroyed inside the simulation"); }

void Rigidbody::SetVelocity(const Vec3& velocity) {
    velocity_ = velocity;
    // Out of the world or kinematic, only velocity_ changes here; Bullet's body is left alone.
    if (bullet_->inWorld && !bullet_->kinematic) bullet_->body->setLinearVelocity(ToBt(velocity));
}

void Rigidbody::OnEnable() { Physics(GetWorld()).Add(*this); }

void Rigidbody::OnDisable() {
    if (inSimulation_) Physics(GetWorld()).Remove(*this);
}

}  // namespace vek::engine

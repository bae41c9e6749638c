// Transforms: position, rotation and scale in a parent hierarchy.
//
// Contract:
// - Local values are stored; world values are derived through the parent chain on each read.
// - Rotations follow the math module's conventions (degrees, y up, z forward, x right).
// - `SetParent(p, true)` keeps the world pose (position, rotation, and scale as far as a
//   non-uniformly scaled parent allows); `SetParent(p, false)` keeps the local values.
// - Children keep the order in which they were attached.
// - `SetForward(v)` turns forward onto v with world up as reference; a zero v changes nothing.
#pragma once

#include "engine/math/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return object_; }

    // Hierarchy.
    Transform* Parent() const { return parent_; }
    /// Re-parents; nullptr makes this a root. Refuses (returns false) to create a cycle.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    /// The child at `index`, or nullptr when out of range.
    Transform* GetChild(int index) const;
    /// A direct child by exact name, or a descendant by a "a/b/c" path of names.
    Transform* Find(std::string_view path) const;
    const std::vector<Transform*>& Children() const { return children_; }
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& Root();
    /// "/Root/Child/Grandchild".
    std::string Path() const;

    // Local pose.
    const Vec3& LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p) {
        localPosition_ = p;
        RefreshIdentity();
    }
    const Quat& LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        RefreshIdentity();
    }
    Vec3 LocalEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) {
        localRotation_ = EulerToQuat(e);
        RefreshIdentity();
    }
    const Vec3& LocalScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s) {
        localScale_ = s;
        RefreshIdentity();
    }

    // World pose.
    Vec3 Position() const;
    void SetPosition(const Vec3& p);
    Quat Rotation() const;
    void SetRotation(const Quat& q);
    Vec3 EulerAngles() const { return QuatToEuler(Rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(EulerToQuat(e)); }
    Vec3 LossyScale() const;
    /// Position() and Rotation() in one walk up the chain.
    void GetWorldPose(Vec3& position, Quat& rotation) const;

    Vec3 Forward() const { return Rotation() * kForward; }
    Vec3 Right() const { return Rotation() * kRight; }
    Vec3 Up() const { return Rotation() * kUp; }
    void SetForward(const Vec3& forward);

    /// World from local: translation * rotation * scale through the chain.
    Mat4 LocalToWorld() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(Rotation()) * world; }

private:
    friend class World;
    void Detach();
    /// Re-reads whether the local pose is the identity (after every write of it).
    void RefreshIdentity();

    Object& object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = IdentityQuat();
    Vec3 localScale_{1.0f};
    bool identity_ = true;  // the local pose is the identity: points pass this level unchanged
};

}  // namespace vek::engine

/*
 * World values are computed on each call from the local position, rotation and scale of this
 * transform and its ancestors. Setting a world position or rotation converts it into the parent's
 * space before storing it. The identity_ flag remembers that a level leaves points unchanged, so
 * code here that writes local values calls RefreshIdentity afterwards. SetParent relinks the child
 * lists first and then tells the object, whose active state depends on the new parent.
 */
#include "engine/core/transform.h"

#include "engine/core/object.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace vek::engine {

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    // Refuses this transform itself or a descendant as parent: a cycle would make the walks up the
    // chain endless.
    for (Transform* p = parent; p; p = p->parent_)
        if (p == this) return false;
    // World values must be read while the old parent is still linked, because Detach changes what
    // these calls return.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.0f);
        auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
        // A world scale of 2 under a parent scale of 4 gives a local scale of 0.5. On an axis
        // where the parent's scale is 0, the world value is stored as it is.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        RefreshIdentity();
    }
    object_.OnParentChanged();
    return true;
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (current && !path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* child : current->children_) {
            if (child->object_.Name() == name) {
                next = child;
                // The first child with a matching name wins and there is no backtracking: for
                // "a/b", a second child "a" is not tried when the first has no "b".
                break;
            }
        }
        current = next;
    }
    // An empty path never leaves this transform and gives null, as does a name that is not found.
    return const_cast<Transform*>(current == this ? nullptr : current);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = this; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

std::string Transform::Path() const {
    if (!parent_) return "/" + object_.Name();
    return parent_->Path() + "/" + object_.Name();
}

Vec3 Transform::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

void Transform::SetPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    RefreshIdentity();
}

Quat Transform::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

void Transform::SetRotation(const Quat& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left to recover
    // the local part.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
    RefreshIdentity();
}

void Transform::GetWorldPose(Vec3& position, Quat& rotation) const {
    position = localPosition_;
    rotation = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) {
        if (p->identity_) continue;
        // Works outwards from the local pose: x = 1 under an unrotated parent at x = 5 with scale
        // 2 becomes 5 + 2 * 1 = 7.
        position = p->localPosition_ + p->localRotation_ * (p->localScale_ * position);
        rotation = p->localRotation_ * rotation;
    }
}

Vec3 Transform::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Transform::SetForward(const Vec3& forward) {
    if (auto q = LookRotation(forward)) SetRotation(*q);
}

Mat4 Transform::LocalToWorld() const {
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    return parent_ ? parent_->LocalToWorld() * local : local;
}

// Points go through the chain one level at a time (scale, rotate, translate): the same map as
// LocalToWorld's matrix product, without building or inverting a matrix per level.
// Holders at the origin (pools, groups) are common parents: points pass them for one flag test.
void Transform::RefreshIdentity() {
    identity_ = localPosition_ == Vec3(0.0f) && localRotation_ == IdentityQuat() && localScale_ == Vec3(1.0f);
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    const Vec3 inParent = identity_ ? local : localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    if (identity_) return inParent;
    // Undoes TransformPoint's steps in reverse order, after the ancestors' steps are undone: 7
    // becomes (7 - 5) / 2 = 1 in that same example. The conjugate equals the inverse only for a
    // unit quaternion, so localRotation_ must stay normalised.
    const Vec3 scaled = glm::conjugate(localRotation_) * (inParent - localPosition_);
    // A flat axis (scale 0) has no inverse; the point keeps its coordinate on that axis.
    auto unscale = [](float v, float s) { return s != 0.0f ? v / s : v; };
    return {unscale(scaled.x, localScale_.x), unscale(scaled.y, localScale_.y), unscale(scaled.z, localScale_.z)};
}

}  // namespace vek::engine

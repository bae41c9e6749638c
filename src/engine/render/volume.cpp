/*
 * Works out how strongly each volume acts at a position and blends the volumes' settings into a
 * stack. Enabled volumes enrol in the world's Volumes list, which VolumeStack::Update reads, sorts
 * and applies to its own component copies. SlowMotionVolume feeds in by rewriting its sibling
 * volume's weight in late update, so a stack updated earlier in the frame still sees the previous
 * weight.
 */
#include "engine/render/volume.h"

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

#include <cmath>

namespace vek::engine {

// The order matters: blending pairs parameters of two instances by index and casts them to the
// same type.
void VolumeComponent::Parameters(std::initializer_list<VolumeParameterBase*> list) {
    VEK_ASSERT(list.size() <= kMaxParameters, "too many volume parameters");
    count_ = 0;
    for (VolumeParameterBase* p : list) parameters_[count_++] = p;
}

float Volume::Factor(const Vec3& position) const {
    // A NaN would pass through clamp, so a non-finite weight counts as 0.
    const float w = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
    if (w <= 0.0f || isGlobal) return w;
    const Transform& t = GetTransform();
    float distance = 0.0f;
    if (shape == VolumeShape::Sphere) {
        distance = std::max(0.0f, glm::length(position - t.Position()) - radius);
    } else {
        // The camera in the box's frame (turned, not scaled), then its distance to the box.
        const Vec3 local = glm::inverse(t.Rotation()) * (position - t.Position());
        const Vec3 half = size * 0.5f;
        // The clamp yields the box's nearest point, so inside the distance is 0; with half 1,
        // local (4, 0, 0) gives 3.
        distance = glm::length(local - glm::clamp(local, -half, half));
    }
    if (distance <= 0.0f) return w;
    // Written as a negation so NaN is caught along with 0, before the division below.
    if (!(blendDistance > 0.0f) || distance >= blendDistance) return 0.0f;
    // Weight 0.8 at distance 1 of a blendDistance of 4 gives 0.8 * 0.75 = 0.6.
    return w * (1.0f - distance / blendDistance);
}

void Volume::OnEnable() { GetWorld().System<Volumes>().Add(*this); }
void Volume::OnDisable() { GetWorld().System<Volumes>().Remove(*this); }

void SlowMotionVolume::LateUpdate() {
    Volume* volume = GetObject().GetComponent<Volume>();
    if (!volume) return;
    const float scale = GetWorld().GetTime().TimeScale();
    float w = 0.0f;
    // With fullBelow 0.6, a scale of 0.8 gives 0.2 / 0.4 = 0.5.
    if (scale > 0.0f && scale < 1.0f)
        w = scale <= fullBelow ? 1.0f : std::clamp((1.0f - scale) / std::max(1.0f - fullBelow, 1e-3f), 0.0f, 1.0f);
    volume->weight = w;
}

// Does not look for duplicates; Slot calls it only after its search fails. The returned reference
// survives growth of entries_, as the component lives on the heap.
VolumeComponent& VolumeStack::Add(std::type_index type, std::unique_ptr<VolumeComponent> fresh) {
    Entry entry{type, std::move(fresh), nullptr};
    entry.blended = entry.defaults->CreateDefault();
    entries_.push_back(std::move(entry));
    return *entries_.back().blended;
}

void VolumeStack::Update(const Volumes& volumes, const Vec3& position) {
    for (Entry& e : entries_)
        for (size_t i = 0; i < e.blended->ParameterCount(); ++i)
            e.blended->Parameter(i).CopyFrom(e.defaults->Parameter(i));
    // Stable insertion sort by priority: no allocation once the list has grown to its size.
    order_.assign(volumes.List().begin(), volumes.List().end());
    // The strict comparison keeps equal priorities in enable order.
    for (size_t i = 1; i < order_.size(); ++i)
        for (size_t j = i; j > 0 && order_[j - 1]->priority > order_[j]->priority; --j)
            std::swap(order_[j - 1], order_[j]);
    for (const Volume* volume : order_) {
        const float factor = volume->Factor(position);
        if (factor <= 0.0f) continue;
        for (const std::unique_ptr<VolumeComponent>& owned : volume->profile) {
            const VolumeComponent* component = owned.get();
            // Keyed by the dynamic type; a slot created here starts at defaults, so missing the
            // reset above does no harm.
            VolumeComponent& target = Slot(typeid(*component), [&] { return component->CreateDefault(); });
            for (size_t i = 0; i < component->ParameterCount(); ++i) {
                const VolumeParameterBase& from = component->Parameter(i);
                if (!from.overrideState) continue;
                VolumeParameterBase& to = target.Parameter(i);
                // Later volumes blend from the earlier result: from 0, targets 10 then 20 at
                // factor 0.5 give 5, then 12.5.
                to.Interp(from, factor);
                to.overrideState = true;
            }
        }
    }
}

}  // namespace vek::engine

/*
 * Handles enabling and routine requests for a component through its object and world; on an
 * inactive object no hook runs and no routine starts.
 */
#include "engine/core/component.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

namespace vek::engine {

Transform& Component::GetTransform() const { return object_->GetTransform(); }

World& Component::GetWorld() const { return object_->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && awoken_ && !destroying_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Only the flag changes here while the object is inactive.
    if (destroying_ || !object_->ActiveInHierarchy()) return;
    if (enabled) {
        GetWorld().Activate(*this);
    } else if (enabledHooked_) {
        // OnDisable runs only to close an earlier OnEnable. The flag is cleared first, so code
        // called from the hook sees that pair as already closed.
        enabledHooked_ = false;
        OnDisable();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    if (destroying_ || !object_->ActiveInHierarchy()) {
        GetWorld().GetLog().Warn("routine not started: object '{}' is inactive", object_->Name());
        return 0;
    }
    return GetWorld().Routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { GetWorld().Routines().Stop(id); }

void Component::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

}  // namespace vek::engine

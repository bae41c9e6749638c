// Components: behaviour attached to an object.
//
// Contract (hooks, in the order the frame loop of world.h runs them):
// - Awake: once, when the component is added to an active object (or when its object first
//   becomes active). Inside a creation batch (a scene load), after every object of the batch
//   exists and every field is set.
// - OnEnable / OnDisable: each time the component becomes active and enabled / stops being so.
// - Start: once, before the component's first per-frame callback, if it is enabled then.
// - FixedUpdate, Update, LateUpdate: while active and enabled.
// - OnDestroy: once, at the end of the frame in which destruction was asked (after OnDisable).
// - OnApplicationPause(paused): while active and enabled, when the application goes to the
//   background or loses the focus (true) and when it comes back (false); see World.
// - Routines started here end when the component is destroyed, when its object is deactivated, or
//   on StopAllRoutines; disabling the component alone does not end them.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/routine.h"

#include <cstdint>

namespace vek::engine {

class Collider;
class Object;
class Transform;
class World;

class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    Object& GetObject() const { return *object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled, and its object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;

    /// Physics: another collider started / stopped overlapping a trigger of this object (or this
    /// object's trigger overlaps it). Delivered after the fixed step, to the components of both
    /// objects; see the physics module for the exact rule.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

protected:
    friend class World;
    friend class Object;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A component that does not override one of these is skipped by that pass from its first call
    // on (the base version marks it), so idle components cost the frame loop one flag test.
    virtual void FixedUpdate() { skips_ |= kSkipsFixedUpdate; }
    virtual void Update() { skips_ |= kSkipsUpdate; }
    virtual void LateUpdate() { skips_ |= kSkipsLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

private:
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledHooked_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;
    bool destroyed_ = false;  // OnDestroy ran
    bool queued_ = false;     // waiting for the creation batch to end
    static constexpr uint8_t kSkipsFixedUpdate = 1, kSkipsUpdate = 2, kSkipsLateUpdate = 4;
    uint8_t skips_ = 0;  // the per-step passes this component's class does not override
};

}  // namespace vek::engine

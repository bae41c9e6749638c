// Services: scene-wide components reached through their class, at most one per world.
//
// Contract:
// - Each world owns one slot per service class. `T::Instance(world)` is the component holding T's
//   slot in that world, or null; two worlds never see each other's services.
// - A service class derives from `Service<T, claim>` beside `Component`, calls `ClaimService()`
//   in Awake and `ReleaseService()` in OnDestroy. The claim policy is fixed by the class:
//   * `ServiceClaim::IfEmpty`: the component claims the slot when it is empty (or its holder is
//     being destroyed); otherwise it claims nothing, and the first stays in place.
//   * `ServiceClaim::Survivor`: the same claim, and the holder's root object survives scene loads;
//     a later copy that finds the slot held destroys its own object (marked destroying at once,
//     gone at the end of the frame), so the first lives through every load.
// - The slot empties when its holder is destroyed; no component that failed to claim takes over.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

#include <cstdint>

namespace vek::engine {

enum class ServiceClaim : uint8_t { IfEmpty, Survivor };

template <typename T, ServiceClaim Claim>
class Service {
public:
    /// The world's T, or null while no T holds the slot.
    static T* Instance(World& world) { return world.System<Slot>().holder; }

protected:
    Service() = default;
    ~Service() = default;

    /// Applies the claim policy to this component; true when it holds the slot afterwards.
    bool ClaimService() {
        T& self = static_cast<T&>(*this);
        World& world = self.GetWorld();
        T*& holder = world.System<Slot>().holder;
        if (holder && holder != &self && !holder->GetObject().Destroying()) {
            if constexpr (Claim == ServiceClaim::Survivor) world.Destroy(self.GetObject());
            return false;
        }
        holder = &self;
        if constexpr (Claim == ServiceClaim::Survivor) world.DontDestroyOnLoad(self.GetObject());
        return true;
    }
    /// Empties the slot when this component holds it.
    void ReleaseService() {
        T& self = static_cast<T&>(*this);
        T*& holder = self.GetWorld().template System<Slot>().holder;
        if (holder == &self) holder = nullptr;
    }
    /// Whether this component holds the slot.
    bool HoldsService() const {
        const T& self = static_cast<const T&>(*this);
        return Instance(self.GetWorld()) == &self;
    }

private:
    struct Slot final : WorldSystem {
        explicit Slot(World&) {}
        T* holder = nullptr;
    };
};

}  // namespace vek::engine

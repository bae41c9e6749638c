// Weak handles to objects and components.
//
// Contract:
// - Every `Tracked` value (objects, components) owns a liveness flag that outlives it.
// - A `Weak<T>` tests alive: `Get()` returns nullptr once the target has been destroyed (at the
//   end of the frame in which destruction was asked for), never a dangling pointer.
// - `->` and `*` are for handles known to be alive: on an empty or dead handle they assert.
// - Copying a handle never allocates.
#pragma once

#include "engine/core/assert.h"

#include <memory>
#include <type_traits>

namespace vek::engine {

struct Liveness {
    bool alive = true;
};

class Tracked {
public:
    Tracked() : life_(std::make_shared<Liveness>()) {}
    virtual ~Tracked() { life_->alive = false; }
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    const std::shared_ptr<Liveness>& Life() const { return life_; }

private:
    std::shared_ptr<Liveness> life_;
};

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : ptr_(target), life_(target ? target->Life() : nullptr) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : Weak(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    bool Alive() const { return Get() != nullptr; }
    /// Whether the handle holds the live `target`: `Get() == target` for a non-null target,
    /// without touching the liveness flag of other targets.
    bool Holds(const T* target) const { return target && ptr_ == target && life_->alive; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    friend bool operator==(const Weak& a, const Weak& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Weak& a, const T* b) { return a.Get() == b; }

private:
    T* Checked() const {
        T* target = Get();
        VEK_ASSERT(target != nullptr, "dereference of an empty or dead handle");
        return target;
    }

    T* ptr_ = nullptr;
    std::shared_ptr<const Liveness> life_;
};

}  // namespace vek::engine

// A per-world system that ticks every registered component of one type once per pass of one
// frame phase (animation players, sequence players, rigid bodies...).
//
// Contract: members tick in the order they were added; a member added during a pass first ticks
// in the next pass; a member removed during a pass is not ticked again; ticking never allocates.
// Members add themselves when enabled and remove themselves when disabled.
#pragma once

#include "engine/core/world.h"

#include <algorithm>
#include <vector>

namespace vek::engine {

template <typename T, FramePhase Phase>
class PhaseTicker : public WorldSystem {
public:
    explicit PhaseTicker(World& world) : world_(world) {
        hook_ = world_.AddFrameHook(Phase, [this] { TickAll(); });
    }
    ~PhaseTicker() override { world_.RemoveFrameHook(hook_); }

    void Add(T& member) {
        if (std::find(members_.begin(), members_.end(), &member) == members_.end()) members_.push_back(&member);
    }
    void Remove(T& member) {
        auto it = std::find(members_.begin(), members_.end(), &member);
        if (it == members_.end()) return;
        if (ticking_)
            *it = nullptr;
        else
            members_.erase(it);
    }

private:
    void TickAll() {
        ticking_ = true;
        const size_t count = members_.size();
        for (size_t i = 0; i < count; ++i)
            if (T* member = members_[i]) member->Tick();
        ticking_ = false;
        std::erase(members_, nullptr);
    }

    World& world_;
    int hook_ = 0;
    std::vector<T*> members_;
    bool ticking_ = false;
};

}  // namespace vek::engine

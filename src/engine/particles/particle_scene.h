// The drawable particle systems of a world: every active, enabled one, in the order it was (last)
// enabled. Reading the list never allocates; adding grows it only past its largest size so far.
#pragma once

#include "engine/core/world.h"

#include <algorithm>
#include <vector>

namespace vek::engine {

class ParticleSystem;

class ParticleScene final : public WorldSystem {
public:
    explicit ParticleScene(World&) {}

    void Add(ParticleSystem& system) {
        if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end()) systems_.push_back(&system);
    }
    void Remove(ParticleSystem& system) { std::erase(systems_, &system); }
    const std::vector<ParticleSystem*>& Systems() const { return systems_; }

private:
    std::vector<ParticleSystem*> systems_;
};

}  // namespace vek::engine

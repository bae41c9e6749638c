// The props' own random stream.
//
// Contract: one per world, seeded from the world's seed, so the same seed gives the same stones
// and fidgets, while the scenery's draws never shift those of the fight (the boss's choices and
// hurt reactions draw from the world's random source).
#pragma once

#include "engine/core/random.h"
#include "engine/core/world.h"

namespace vek::game {

class PropRandom final : public engine::WorldSystem {
public:
    explicit PropRandom(engine::World& world) : random(world.Seed() ^ 0x9e3779b9u) {}
    engine::Random random;
};

/// The calling world's props stream.
inline engine::Random& PropsRandom(engine::World& world) { return world.System<PropRandom>().random; }

}  // namespace vek::game

// The persistent integer keys the game reads and writes (checkpoint, easter eggs, consent).
//
// Contract:
// - One per world (`World::System<Prefs>()`). An absent key reads 0.
// - Backed by the keys the app attaches (the SQLite store, durable when Set returns); a world with
//   none attached (tests, tools) keeps its keys in memory for the world's life and emits `store`
//   {"key", "value"} on each Set as the app's store does. The attached keys must outlive the
//   world or be detached (Attach(nullptr)) first.
// - Survives scene loads: it is a world system, not an object of the scene.
#pragma once

#include "engine/core/key_values.h"
#include "engine/core/world.h"

#include <map>
#include <string>
#include <string_view>

namespace vek::engine {

class Prefs final : public WorldSystem {
public:
    explicit Prefs(World& world) : world_(world) {}

    int GetInt(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void SetInt(std::string_view key, int value);

    /// Routes every read and write to `keys`; null returns to the world's memory.
    void Attach(KeyValues* keys) { attached_ = keys; }

private:
    World& world_;
    KeyValues* attached_ = nullptr;
    std::map<std::string, int, std::less<>> memory_;
};

}  // namespace vek::engine

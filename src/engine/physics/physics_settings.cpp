/*
 * Turns the authored layer names and ignored pairs into a layer table and applies it, with
 * gravity, when the component wakes.
 */
#include "engine/physics/physics_settings.h"

#include "engine/physics/physics_world.h"

namespace vek::engine {

LayerTable PhysicsSettings::ToLayerTable() const {
    LayerTable table;
    for (const auto& [name, index] : layers)
        if (LayerTable::InRange(index)) table.SetName(index, name);
    // Follows the naming loop because pairs resolve through those names; malformed or unknown
    // pairs are skipped.
    for (const auto& pair : ignore) {
        if (pair.size() != 2) continue;
        const int a = table.IndexOf(pair[0]), b = table.IndexOf(pair[1]);
        if (a >= 0 && b >= 0) table.SetCollide(a, b, false);
    }
    return table;
}

void PhysicsSettings::Awake() {
    PhysicsWorld& physics = Physics(GetWorld());
    physics.SetLayers(ToLayerTable());
    physics.SetGravity(gravity);
}

}  // namespace vek::engine

// Physics settings authored in a scene: layer names, the layer pairs that never meet, gravity.
//
// Contract:
// - Awake replaces the world's layer table and gravity with these; the last settings to wake
//   win. Masks cached with CachedLayerMask follow the change; pairs are examined again.
// - Content (checked when it loads; errors name the field):
//     - type: PhysicsSettings
//       layers: {Ground: 8, Body: 9, Bullet: 10}    # name: index, 0..31, one name per index
//       ignore: [[Bullet, Bullet], [Bullet, Ground]] # pairs of layer names that never meet
//       gravity: [0, -9.81, 0]                       # units per second squared
//   Layer 0 is "Default" unless `layers` gives index 0 another name.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/layers.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace vek::engine {

class PhysicsSettings : public Component {
public:
    std::unordered_map<std::string, int> layers;
    std::vector<std::vector<std::string>> ignore;
    Vec3 gravity{0.0f, -9.81f, 0.0f};

    /// The layer table these settings describe.
    LayerTable ToLayerTable() const;

protected:
    void Awake() override;
};

}  // namespace vek::engine

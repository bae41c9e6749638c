// The scene's sun: one directional light plus the ambient light.
//
// Contract:
// - Light travels along its object's forward (+z); `color` (linear RGB) times `intensity` is its
//   strength on a surface facing it. `ambient` (linear RGB) lights every surface from the sky
//   (full on surfaces facing up, half on those facing down).
// - `shadows`: the light casts shadows of every mesh renderer onto the others.
// - Listed in the world's RenderScene while active and enabled; the first listed one lights.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace vek::engine {

class DirectionalLight final : public Component {
public:
    Vec4 color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    Vec4 ambient{0.32f, 0.36f, 0.42f, 1.0f};
    bool shadows = true;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vek::engine

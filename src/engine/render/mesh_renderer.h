// A primitive drawn at its object: a mesh kind, its size and a material.
//
// Contract:
// - Draws the primitive `mesh` (mesh.h) with bounding box `size` (scene units, in the object's
//   local space, so the object's transform moves, turns and scales it).
// - `material` is a shared asset: every renderer using it shows its current parameters. Without
//   one the renderer's default lit material is used.
// - `color` (linear RGBA) tints the material's colour, so one material serves parts of several
//   colours.
// - Listed in the world's RenderScene while active and enabled.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace vek::engine {

class MeshRenderer final : public Component {
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1.0f};
    AssetRef<Material> material;
    Vec4 color{1.0f};

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace vek::engine

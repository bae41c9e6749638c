#include "engine/render/render_types.h"

#include "engine/content/type_registry.h"
#include "engine/render/material.h"

namespace vek::engine {

void RegisterRenderTypes(TypeRegistry& registry) {
    registry.Asset<Material>("Material")
        .Field("name", &Material::name)
        .Field("shader", &Material::shader)
        .Field("floats", &Material::floats_)
        .Field("vectors", &Material::vectors_)
        .Field("colors", &Material::colors_)
        .Field("textures", &Material::textures_);
}

}  // namespace vek::engine

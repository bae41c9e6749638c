/*
 * Stores texture names by parameter; every set raises the revision, even when the name is
 * unchanged.
 */
#include "engine/render/material.h"

namespace vek::engine {

void Material::SetTexture(const std::string& parameter, const std::string& texture) {
    textures_[parameter] = texture;
    ++revision_;
}

const std::string& Material::GetTexture(const std::string& parameter) const {
    // Static, so the returned reference outlives the call.
    static const std::string kNone;
    auto it = textures_.find(parameter);
    return it == textures_.end() ? kNone : it->second;
}

}  // namespace vek::engine

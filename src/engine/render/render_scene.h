// The drawable part of a world: the enabled mesh renderers, cameras and lights.
//
// Contract:
// - Members add themselves when enabled and remove themselves when disabled, so the lists hold
//   exactly the active, enabled ones, each in the order it was (last) enabled.
// - The renderer draws with the first camera and the first light of the lists.
// - Reading the lists never allocates; adding grows them only past their largest size so far.
#pragma once

#include "engine/core/world.h"

#include <algorithm>
#include <type_traits>
#include <vector>

namespace vek::engine {

class MeshRenderer;
class RenderCamera;
class DirectionalLight;

class RenderScene final : public WorldSystem {
public:
    explicit RenderScene(World&) {}

    template <typename T>
    void Add(T& member) {
        auto& list = List<T>();
        if (std::find(list.begin(), list.end(), &member) == list.end()) list.push_back(&member);
    }
    template <typename T>
    void Remove(T& member) {
        std::erase(List<T>(), &member);
    }

    const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
    RenderCamera* Camera() const { return cameras_.empty() ? nullptr : cameras_.front(); }
    DirectionalLight* Light() const { return lights_.empty() ? nullptr : lights_.front(); }

private:
    template <typename T>
    std::vector<T*>& List() {
        if constexpr (std::is_same_v<T, MeshRenderer>)
            return renderers_;
        else if constexpr (std::is_same_v<T, RenderCamera>)
            return cameras_;
        else
            return lights_;
    }

    std::vector<MeshRenderer*> renderers_;
    std::vector<RenderCamera*> cameras_;
    std::vector<DirectionalLight*> lights_;
};

}  // namespace vek::engine

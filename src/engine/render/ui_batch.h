// The interface's draw list: triangles in screen pixels over one 8-bit coverage texture, drawn
// after the world (and before the screen overlay) in one draw call.
//
// Contract:
// - Positions are pixels of the rendered image, origin bottom-left, y up; texture coordinates
//   are fractions of the atlas, y down; a vertex's colour multiplies the texel's coverage (alpha).
// - At its render the renderer calls the builder (set by the interface module) with the image
//   size, then draws what it wrote; the vertices are then dropped. Without a builder, nothing.
// - The atlas is `atlasSize` texels square; the renderer uploads it again whenever `atlasRevision`
//   changes.
// - Adding never allocates once the list has reached the largest frame's size.
#pragma once

#include "engine/core/world.h"
#include "engine/math/math.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vek::engine {

struct UiVertex {
    Vec2 position;  // pixels
    Vec2 uv;
    Vec4 color;
};

class UiBatch final : public WorldSystem {
public:
    explicit UiBatch(World&) {}

    using Builder = std::function<void(UiBatch& batch, Vec2 screenPixels)>;
    void SetBuilder(Builder builder) { builder_ = std::move(builder); }
    bool HasBuilder() const { return static_cast<bool>(builder_); }
    /// Runs the builder for an image of `screenPixels`; the renderer calls it.
    void Build(Vec2 screenPixels) {
        vertices_.clear();
        if (builder_) builder_(*this, screenPixels);
    }

    void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        vertices_.push_back(a);
        vertices_.push_back(b);
        vertices_.push_back(c);
    }
    /// A quad of corners in order bottom-left, bottom-right, top-right, top-left.
    void Quad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    void SetAtlas(const uint8_t* pixels, int size, uint64_t revision) {
        atlas_ = pixels;
        atlasSize_ = size;
        atlasRevision_ = revision;
    }
    const uint8_t* Atlas() const { return atlas_; }
    int AtlasSize() const { return atlasSize_; }
    uint64_t AtlasRevision() const { return atlasRevision_; }

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    void Clear() { vertices_.clear(); }

private:
    Builder builder_;
    std::vector<UiVertex> vertices_;
    const uint8_t* atlas_ = nullptr;
    int atlasSize_ = 0;
    uint64_t atlasRevision_ = 0;
};

}  // namespace vek::engine

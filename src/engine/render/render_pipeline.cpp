/*
 * Records draw work as plain data for a context to execute later, orders a frame's passes by
 * event, and keeps a world's list of enabled pipelines.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>

namespace vek::engine {

RenderTargetId CommandBuffer::GetTemporaryRT(std::string_view name, const RenderTargetDesc& desc) {
    TemporarySlots& slots = Slots();
    auto it = std::find(slots.begin(), slots.end(), name);
    // The emplace result must replace the iterator, since growth can invalidate the old one; names
    // are appended, so slot numbers already handed out stay valid.
    if (it == slots.end()) it = slots.emplace(slots.end(), name);
    const RenderTargetId id{RenderTargetId::Kind::Temporary, static_cast<int>(it - slots.begin()), nullptr};
    commands_.push_back({Command::Kind::GetTemporary, {}, id, nullptr, 0, desc});
    return id;
}

void CommandBuffer::Blit(RenderTargetId source, RenderTargetId destination, const Material* material, int pass) {
    commands_.push_back({Command::Kind::Blit, source, destination, material, pass, {}});
}

void CommandBuffer::Reset(std::string_view name) {
    name_.assign(name);
    commands_.clear();
}

void RenderPassQueue::Sort() {
    // An insertion sort that swaps only on a strictly greater event, so equals keep enqueue order:
    // 550, 300, 550 becomes 300, 550, 550 after one swap.
    for (size_t i = 1; i < passes_.size(); ++i)
        for (size_t j = i; j > 0 && passes_[j - 1]->renderPassEvent > passes_[j]->renderPassEvent; --j)
            std::swap(passes_[j - 1], passes_[j]);
}

void RenderPipeline::OnEnable() { GetWorld().System<RenderPipelines>().Add(*this); }
void RenderPipeline::OnDisable() { GetWorld().System<RenderPipelines>().Remove(*this); }

void RenderPipelines::Add(RenderPipeline& p) {
    if (std::find(list_.begin(), list_.end(), &p) == list_.end()) list_.push_back(&p);
}
void RenderPipelines::Remove(RenderPipeline& p) { std::erase(list_, &p); }

}  // namespace vek::engine

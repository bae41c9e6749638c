// The interface pass of the renderer: draws a world's UiBatch (ui_batch.h) over the finished
// world image, in one draw call with alpha blending.
//
// Contract: needs the renderer's current GL context for its whole life; `Create` returns nullptr
// with the driver's error when its shader fails. `Draw` builds the batch for the target's size,
// uploads the atlas when its revision changed, draws, and leaves blending and depth testing off.
#pragma once

#include <memory>
#include <string>

namespace vek::engine {

class UiBatch;

class UiPass {
public:
    static std::unique_ptr<UiPass> Create(std::string& error);
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    void Draw(UiBatch& batch, int width, int height);

private:
    UiPass() = default;
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

}  // namespace vek::engine

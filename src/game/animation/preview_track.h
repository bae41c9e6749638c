// The preview track: authoring-only clips (such as the animation and movement previews of a
// skill, "AnimTrack" and "MoveTrack") with no run-time effect.
#pragma once

#include "engine/sequencer/sequence.h"

namespace vek::game {

struct previewTrack : engine::SequenceTrack {};

class previewBehaviour : public engine::ClipBehaviour {};

struct previewClip : engine::ClipSettings {
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override {
        return std::make_unique<previewBehaviour>();
    }
};

}  // namespace vek::game

// The super-armour track ("SupperTrack"): raises the actor's armour for the span of a clip.
//
// Contract:
// - Sequence start: while the actor is unknown, it is the StateManager on the object bound to the
//   sequence's first track named exactly "SupperTrack". A track under another name never finds
//   its actor, and its clips then do nothing.
// - Clip start: the actor's `superArmorValue` and `mutual` take the clip's values.
// - Clip stop (including the one every clip hears when its sequence starts) and sequence stop:
//   `superArmorValue` = none and `mutual` = false. So of two overlapping clips the one started
//   last sets the armour, and the first to stop ends it.
#pragma once

#include "engine/core/handle.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/actor_enums.h"

#include <memory>

namespace vek::game {

class StateManager;

struct SuperArmorTrack : engine::SequenceTrack {};

struct SuperArmorClip : engine::ClipSettings {
    SuperArmorValue superArmorValue = SuperArmorValue::none;
    bool Mutual = false;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class SuperArmorBehaviour : public engine::ClipBehaviour {
public:
    explicit SuperArmorBehaviour(const SuperArmorClip& clip)
        : superArmorValue(clip.superArmorValue), Mutual(clip.Mutual) {}

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext&) override { Lower(); }
    void OnSequenceStopped(const engine::ClipContext&) override { Lower(); }

    SuperArmorValue superArmorValue;
    bool Mutual;

private:
    void Lower();

    engine::Weak<StateManager> sm;
};

}  // namespace vek::game

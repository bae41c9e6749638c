// Base of every marker kind of the game's sequences.
//
// Contract:
// - A kind derives directly from TimelineMarkerInfo; its fields are authored settings stored with
//   the sequence asset. One instance is shared by every actor that plays the sequence, so
//   `Excute` only reads them.
// - `Excute` runs when the actor's ReciverExample receives the marker: `parent` is the
//   transform of the receiving object, `sm` its actor (nullptr when neither the object nor an
//   ancestor has one, as on cut-scene objects). A kind that needs `sm` ends where it is missing.
#pragma once

#include "engine/core/transform.h"
#include "engine/sequencer/sequence.h"

namespace vek::game {

class StateManager;

class TimelineMarkerInfo : public engine::Marker {
public:
    /// Does nothing; each kind overrides it.
    virtual void Excute(engine::Transform& parent, StateManager* sm) const;
};

}  // namespace vek::game

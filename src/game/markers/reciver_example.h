// The receiver that turns markers delivered by the sequencer into calls on the actor.
//
// Contract:
// - A delivered marker that is a TimelineMarkerInfo runs its `Excute` at once, with this
//   object's transform and this object's actor; markers run in delivery order.
// - The actor is the first StateManager on this object or, failing that, on its nearest
//   ancestor. It is looked up on the first delivery and cached; it is looked up again whenever
//   the cache is empty (nothing was found, or the actor has since been destroyed).
// - Any other kind of notification is logged as an error naming the object, and nothing runs.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/sequencer/sequence.h"

namespace vek::game {

class StateManager;

class ReciverExample : public engine::Component, public engine::NotificationReceiver {
public:
    void OnNotify(const engine::SequencePlayer& origin, const engine::Marker& notification) override;

private:
    engine::Weak<StateManager> sm;
};

}  // namespace vek::game

/*
 * Receives markers from a playing sequence, finds the actor they concern and runs them on it. The
 * cached actor is the only state kept between deliveries.
 */
#include "game/markers/reciver_example.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"
#include "game/markers/timeline_marker_info.h"

namespace vek::game {

void TimelineMarkerInfo::Excute(engine::Transform&, StateManager*) const {}

void ReciverExample::OnNotify(const engine::SequencePlayer& origin, const engine::Marker& notification) {
    const auto* marker = dynamic_cast<const TimelineMarkerInfo*>(&notification);
    // This test comes before the actor lookup, so a foreign notification leaves the cache as it
    // was.
    if (!marker) {
        const engine::SequenceAsset* sequence = origin.Sequence();
        GetWorld().GetLog().Error(
            "ReciverExample on '{}': the notification at {}s of sequence '{}' is not a timeline "
            "marker; nothing runs",
            GetObject().Name(), notification.time, sequence ? sequence->name : "");
        return;
    }
    if (!sm) sm = GetObject().GetComponentInParent<StateManager>(true);
    // The actor may still be null here; each kind has to check it before use.
    marker->Excute(GetTransform(), sm.Get());
}

}  // namespace vek::game

/*
 * Single entry point that registers the receiver component, then the service and flow marker
 * kinds, all in the registry passed in.
 */
#include "game/markers/marker_types.h"

#include "engine/content/type_registry.h"
#include "game/markers/flow_markers.h"
#include "game/markers/reciver_example.h"
#include "game/markers/service_markers.h"

namespace vek::game {

void RegisterMarkerTypes(engine::TypeRegistry& registry) {
    registry.Component<ReciverExample>("ReciverExample");
    RegisterServiceMarkers(registry);
    RegisterFlowMarkers(registry);
}

}  // namespace vek::game

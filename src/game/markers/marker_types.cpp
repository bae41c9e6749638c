#include "game/markers/marker_types.h"

#include "engine/content/type_registry.h"
#include "game/markers/reciver_example.h"

namespace vek::game {

void RegisterMarkerTypes(engine::TypeRegistry& registry) { registry.Component<ReciverExample>("ReciverExample"); }

}  // namespace vek::game

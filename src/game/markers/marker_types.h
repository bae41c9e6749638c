// Registers the marker dispatch's types with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// The ReciverExample component. Marker kinds register through engine::RegisterMarkerKind.
/// Needs the sequencer's types registered first (RegisterSequencerTypes).
void RegisterMarkerTypes(engine::TypeRegistry& registry);

}  // namespace vek::game

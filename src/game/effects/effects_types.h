// Registers the effects subsystem's components and track kinds with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Components "PoolManager" (`Parent`, `defaultCapacity`, `maxSize`: at least 0) and
/// "ResetEffectByTime" (`DestoryTime`, `unbindTime`: seconds, at least 0); enum "VFXBindType";
/// track kinds "VFXTrack" / "VFXClip" (`VFX`, `BindType`, `UnBindTime`, `BindPath`, `Offset`,
/// `Rot`) and "ShaderTrack" / "ShaderClip" (`ShaderValue`, `Curve`, `DissolveDir`, `EndReset`).
void RegisterEffectsTypes(engine::TypeRegistry& registry);

}  // namespace vek::game

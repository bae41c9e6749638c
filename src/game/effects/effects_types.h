// Registers the effects subsystem's components and track kinds with the content registry.
#pragma once

#include <string_view>

namespace vek::engine {
class AssetPath;
class TypeRegistry;
class ValidationContext;
}  // namespace vek::engine

namespace vek::game {

/// Components "PoolManager" (`Parent`, `defaultCapacity`, `maxSize`: at least 0) and
/// "ResetEffectByTime" (`DestoryTime`, `unbindTime`: seconds, at least 0); enum "VFXBindType";
/// track kinds "VFXTrack" / "VFXClip" (`VFX`, `BindType`, `UnBindTime`, `BindPath`, `Offset`,
/// `Rot`) and "ShaderTrack" / "ShaderClip" (`ShaderValue`, `Curve`, `DissolveDir`, `EndReset`).
void RegisterEffectsTypes(engine::TypeRegistry& registry);

/// Checks that the file at `path` (empty: nothing to check) can serve as a pooled effect: a
/// template whose root `name` has no "(" (the pool key is the name up to it) and whose root
/// carries a ResetEffectByTime (the timer that returns it). Errors go on `field`.
void CheckEffectTemplate(const engine::AssetPath& path, std::string_view field, engine::ValidationContext& v);

}  // namespace vek::game

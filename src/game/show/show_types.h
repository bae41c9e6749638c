// Registers the cut-scene tracks and markers with the content registry.
#pragma once

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Track kinds "ActiveTrack" / "ActiveClip" (`对象`, `开还是关`), "WeaponActiveTrack" /
/// "WeaponActiveClip" (`动画棒棒`, `手上的棒棒`, `开动画`), "ShowVFXTrack" / "ShowVFXClip" (`source`,
/// `结尾关闭`), "TipScaleTrack" / "TipScaleClip" (`scale`, at least 0) and "Shader2Track" /
/// "Shader2Clip" (`shader参数`, `自定义曲线`, `溶解方向`); the cut-scene marker kinds
/// (show_markers.h), the egg markers' `特效预制体` checked as a pooled effect. Needs the sequencer's, flow and effects
/// types first.
void RegisterShowTypes(engine::TypeRegistry& registry);

}  // namespace vek::game

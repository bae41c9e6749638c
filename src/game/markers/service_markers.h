// Marker kinds that drive the run's services rather than an actor: one-shot sounds, background
// music, camera shake and interface animations (borders, pillars, joystick hint).
//
// Contract:
// - None of these kinds reads `parent` or `sm`: they work on receivers without an actor.
// - Each reaches its service through the receiving object's world; a missing service (or a
//   missing interface component it needs) ends the marker at that step and nothing else runs.
// - A kind with a `阶段` field acts only when the game's progress passes the progress test
//   (progress_gate.h); without a game flow in the scene that test fails and nothing runs.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/camera/camera_impulse.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"
#include "game/actor/actor_enums.h"
#include "game/flow/level_state.h"
#include "game/markers/timeline_marker_info.h"

#include <string>

namespace vek::engine {
class TypeRegistry;
}

namespace vek::game {

/// Plays `ac` once on the enemy channel when `isEnemy`, else on the hit channel.
struct SoundMarker : TimelineMarkerInfo {
    bool isEnemy = false;
    engine::AudioClipRef ac;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Ends the random music rotation, then switches the background music.
struct BGMMarker : TimelineMarkerInfo {
    int 背景音索引 = 0;
    float 过渡时间 = 0.1f;
    bool 是否等待上个片段结束在切换 = true;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Fires one camera impulse with these settings.
struct ShakeScreenMarker : TimelineMarkerInfo {
    engine::Vec3 velocity{};
    engine::ImpulseShape ShakeModel = engine::ImpulseShape::Bump;
    engine::Curve ShakeCurve;
    float ShakeTime = 0.2f;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Plays 动画名称 on the interface animator keyed 主体. With qte没满的时候跳过 it first skips while
/// the player's MP is below its maximum minus 1 (and while there is no player to ask).
struct UIAnimtionMarker : TimelineMarkerInfo {
    bool qte没满的时候跳过 = false;
    std::string 主体;
    std::string 动画名称;
    LevelState 阶段 = LevelState::All;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Shows the next broken stage of the left (左) or right phase-1 pillar.
struct UIColumnMarker : TimelineMarkerInfo {
    bool 左 = false;
    LevelState 阶段 = LevelState::All;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Plays AnimName on the border animator ("边框").
struct BorderMarker : TimelineMarkerInfo {
    std::string AnimName;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Shows (Switch) or hides the phase-1 frame.
struct BorderLevelChangeMarker : TimelineMarkerInfo {
    LevelState 阶段 = LevelState::All;
    bool Switch = false;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Points the joystick hint at `dir`; `none` turns it off.
struct MoGuTouTipMarker : TimelineMarkerInfo {
    Dir dir = Dir::none;
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Registers the kinds above. Needs the sequencer's, audio, camera, actor and flow types first.
void RegisterServiceMarkers(engine::TypeRegistry& registry);

}  // namespace vek::game

// Marker kinds that spawn, command and retire bullets, and the one that switches the thunder
// manager. Each runs through TimelineMarkerInfo::Excute; `sm` is the actor whose receiver got the
// marker and each kind ends where a reference it needs is missing.
#pragma once

#include "game/bullets/bullet_spawn.h"
#include "game/markers/timeline_marker_info.h"

#include <string>

namespace vek::game {

/// Spawns one bullet with the actor as shooter, anchored on the receiving object (SpawnBullet).
struct BulletMarker : TimelineMarkerInfo, BulletShot {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Starts 技能名称 on every live bullet of the actor named 子弹名称 (CommandBullets).
struct ControlMarker : TimelineMarkerInfo {
    std::string 子弹名称;  // bullet name
    std::string 技能名称;  // skill name
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Fired by a bullet's own sequence: retires the bullet (RetireBullet).
struct DestoryMarker : TimelineMarkerInfo {
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

/// Switches the thunder manager's AI (GameManager::ThunderManagerState, AISwitch) on (开启) or
/// off, whichever actor fired it; nothing happens without a GameManager or a thunder manager.
struct ThunderSwitchMarker : TimelineMarkerInfo {
    bool 开启 = false;  // switch on
    void Excute(engine::Transform& parent, StateManager* sm) const override;
};

}  // namespace vek::game

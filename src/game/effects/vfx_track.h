// The effect track ("VFXTrack"): each clip spawns one pooled effect when the play head enters it
// and places it by its bind type. The clip's end does not remove it: the effect lives by its own
// ResetEffectByTime.
//
// Contract:
// - Sequence start: unless the actor is known and alive, `P_Start` is set and the actor is the
//   StateManager on the player's object or its nearest ancestor.
// - Clip start, unless `m_JumpPlay`: PoolManager::Spawn(VFX, UnBindTime, actor), then by BindType:
//   bind: child of the actor's object (or of its descendant named BindPath, at any depth) at local
//   position Offset and local Euler angles Rot, entered once in the actor's VFXList;
//   unbind: placed as bind (not entered), then detached under the pool's object keeping its pose;
//   WorldPos: child of the pool's object at local position Offset, rotation untouched;
//   Camera: child of the first RenderCamera's object at Offset with zero local rotation;
//   AttactTaget: child of the actor's Target at Offset with zero local rotation, then detached.
//   bind, unbind and AttactTaget need the actor (AttactTaget its Target too), Camera a camera: the
//   spawned effect then stays where the pool left it.
// - Clip stop: the first one after `P_Start` clears `P_Start` and `m_JumpPlay`; a later one heard
//   while the actor's StopF is set sets `m_JumpPlay`, so later starts of the clip spawn nothing.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/math/math.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vek::game {

enum class VFXBindType : int32_t { bind = 0, unbind = 1, WorldPos = 2, Camera = 3, AttactTaget = 4 };

struct VFXTrack : engine::SequenceTrack {};

struct VFXClip : engine::ClipSettings {
    engine::AssetPath VFX;
    VFXBindType BindType = VFXBindType::bind;
    /// Seconds of game time after the spawn at which the effect detaches.
    float UnBindTime = 100.0f;
    std::string BindPath;
    /// Units, in the parent's space.
    engine::Vec3 Offset{0.0f};
    /// Euler angles in degrees.
    engine::Vec3 Rot{0.0f};

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class VFXBehaviour : public engine::ClipBehaviour {
public:
    explicit VFXBehaviour(const VFXClip& clip);

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    engine::AssetPath VFX;
    VFXBindType BindType;
    float UnBindTime;
    std::string BindPath;
    engine::Vec3 Offset;
    engine::Vec3 Rot;
    bool P_Start = false;
    bool m_JumpPlay = false;

private:
    ClipActor actor_;
};

}  // namespace vek::game

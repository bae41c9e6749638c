// The scene's camera service: the registry of battle cameras, which of them is live, and screen
// shakes.
//
// Contract:
// - One per scene, reached through `CameraManager::Instance(world)`: the first manager to wake
//   claims it (a second one leaves the first in place, engine/core/service.h); it is cleared when
//   that manager is destroyed, so it is null while no manager is in the scene.
// - Making a camera live (CameraPrioritySet): every registered camera gets kCameraPriorityOff,
//   then the named one gets the priority asked for. Cameras outside the registry (those cut-scenes
//   animate) keep their own priorities and compete in the brain; the brain blends to the winner.
// - An unregistered (or destroyed) camera name leaves every registered camera at
//   kCameraPriorityOff and returns null, so the caller ends there.
// - The `camera` event {"name": camera object name, "priority": its priority} is emitted each time
//   the brain's live camera changes. The manager that holds the service observes the brain in
//   Start: `虚拟相机` if authored, else the scene's first CameraBrain (then kept in `虚拟相机`).
//   A change to no live camera at all emits nothing.
// - The `shake` event {"velocity": [x, y, z], "time": seconds} is emitted each time a shake
//   reaches the camera: each impulse a ShakeScreen call makes, with the source's velocity and
//   duration (a duration of 0 or a zero velocity included).
// - The manager owns none of what it references: cameras, brain and impulse sources are scene
//   objects.
#pragma once

#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_impulse.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/service.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace vek::game {

/// Levels a camera clip gives its camera (values fixed: authored data stores them as numbers).
enum class CameraPriority : int32_t { Level_1 = 0, Level_2 = 1, Level_3 = 2, Level_Top = 3 };

/// Priority of every registered camera that is not live.
inline constexpr int kCameraPriorityOff = -1;
/// Priority of the resting camera: a camera clip's ending camera, and "Idle" when the game flow
/// resets the view.
inline constexpr int kCameraPriorityRest = 50;

/// The priority a level gives: 51, 52, 53 or 100.
int PriorityOf(CameraPriority level);

/// Virtual cameras by registry name.
using StringCameraDictionary = std::unordered_map<std::string, engine::Weak<engine::VirtualCamera>>;

class CameraManager : public engine::Component, public engine::Service<CameraManager, engine::ServiceClaim::IfEmpty> {
public:
    /// The camera last made live by a camera clip (kept for the record; nothing reads it).
    engine::Weak<engine::VirtualCamera> nowCamera;
    /// The battle cameras by object name; authored, or rebuilt by GetAlllBttleCamera.
    StringCameraDictionary AllBattleCamera;
    /// The root under which the battle cameras lie.
    engine::Weak<engine::Object> m_t;
    /// Preset shakes, fired by number with ShakeScreen(int).
    std::vector<engine::Weak<engine::CameraImpulseSource>> ShakeList;
    /// 虚拟相机 (virtual camera): the brain on the rendering camera; the game flow sets its update
    /// methods.
    engine::Weak<engine::CameraBrain> 虚拟相机;
    /// The source the parameterised ShakeScreen reconfigures and fires.
    engine::Weak<engine::CameraImpulseSource> Default;

    /// Rebuilds AllBattleCamera from the direct children of `m_t` and their direct children, in
    /// hierarchy order: each object that carries a virtual camera, except the orbit rigs named
    /// "TopRig", "MiddleRig" and "BottomRig". A name met twice stops the rebuild there, keeping
    /// the entries added so far. Without `m_t` the registry is left empty.
    void GetAlllBttleCamera();
    /// Every registered camera gets kCameraPriorityOff.
    void CameraPriorityInit();
    /// CameraPriorityInit, then `Priority` on AllBattleCamera[CameraName]. Returns that camera, or
    /// null when the name is not registered (or its camera is gone).
    engine::VirtualCamera* CameraPrioritySet(const std::string& CameraName, int Priority);

    // ---- Screen shake ----------------------------------------------------------------------
    /// Fires the preset ShakeList[ShakeIndex] with its own settings; an index outside the list
    /// (or a missing source) fires nothing.
    void ShakeScreen(int ShakeIndex);
    /// The shake after a hit: hit resolution calls this with the attacker's weapon settings
    /// (velocity, ShakeTime, ShakeCurve, ShakeModel) after every hit it applies; the shake-screen
    /// marker with its own four fields. On `Default`, in this order: the custom shape curve
    /// becomes `curve`, the shape `Model`, the default velocity `velocity` (direction and peak
    /// offset in world units along the view's axes), the duration `time` (seconds of game time);
    /// then it fires with the default velocity. The source keeps these settings until the next
    /// call. Without `Default` nothing happens.
    void ShakeScreen(const engine::Vec3& velocity, float time, const engine::Curve& curve, engine::ImpulseShape Model);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    /// Adds `object`'s camera under its name unless it has none or is an orbit rig; false when
    /// the name is taken.
    bool Examine(engine::Object& object);
    /// Fires `source` and reports the shake when an impulse was made.
    void Fire(engine::CameraImpulseSource& source);
    void OnLiveCameraChanged(const engine::VirtualCamera* live);

    engine::Weak<engine::CameraBrain> observed_;
};

}  // namespace vek::game

/*
 * Selects battle cameras by priority: all registered ones are switched off before the chosen one
 * is raised. The brain then calls back when its live camera changes, so the camera event reports
 * the brain's choice and not the request. Shakes take a separate path through impulse sources,
 * where preset and parameterised ones both end in Fire. Awake has to claim the service before
 * Start runs, because only the holder observes the brain.
 */
#include "game/camera/camera_manager.h"

#include "engine/core/world.h"

#include <string_view>

namespace vek::game {

int PriorityOf(CameraPriority level) {
    switch (level) {
        case CameraPriority::Level_1: return 51;
        case CameraPriority::Level_2: return 52;
        case CameraPriority::Level_3: return 53;
        case CameraPriority::Level_Top: return 100;
    }
    return 51;  // not a declared level (content loading refuses those)
}

void CameraManager::Awake() { ClaimService(); }

void CameraManager::Start() {
    // A manager without the claim leaves observed_ empty, so its OnDestroy cannot remove the
    // holder's observer.
    if (!HoldsService()) return;
    if (!虚拟相机) 虚拟相机 = GetWorld().FindObjectOfType<engine::CameraBrain>();
    // Kept apart from the public 虚拟相机, which may be reassigned later: OnDestroy must detach from
    // the brain that was really given the callback.
    observed_ = 虚拟相机;
    if (engine::CameraBrain* brain = observed_.Get())
        brain->SetLiveCameraObserver([this](const engine::VirtualCamera* live) { OnLiveCameraChanged(live); });
}

void CameraManager::OnDestroy() {
    ReleaseService();
    // The callback captures `this`, so it must not stay on the brain after the manager is gone.
    if (engine::CameraBrain* brain = observed_.Get()) brain->SetLiveCameraObserver(nullptr);
}

void CameraManager::OnLiveCameraChanged(const engine::VirtualCamera* live) {
    if (!live) return;
    GetWorld().Events().Emit("camera", {{"name", live->GetObject().Name()}, {"priority", live->Priority()}});
}

bool CameraManager::Examine(engine::Object& object) {
    engine::VirtualCamera* camera = object.GetComponent<engine::VirtualCamera>();
    if (!camera) return true;
    const std::string_view name = object.Name();
    // True means "carry on": a rig is passed over without ending the walk.
    if (name == "MiddleRig" || name == "BottomRig" || name == "TopRig") return true;
    // try_emplace does not overwrite, so the first camera keeps a repeated name and the false
    // result ends the rebuild.
    return AllBattleCamera.try_emplace(object.Name(), camera).second;
}

void CameraManager::GetAlllBttleCamera() {
    AllBattleCamera.clear();
    engine::Object* root = m_t.Get();
    if (!root) return;
    for (engine::Transform* child : root->GetTransform().Children()) {
        if (!Examine(child->GetObject())) return;
        for (engine::Transform* grandchild : child->Children())
            if (!Examine(grandchild->GetObject())) return;
    }
}

void CameraManager::CameraPriorityInit() {
    for (auto& [name, camera] : AllBattleCamera)
        if (engine::VirtualCamera* c = camera.Get()) c->SetPriority(kCameraPriorityOff);
}

engine::VirtualCamera* CameraManager::CameraPrioritySet(const std::string& CameraName, int Priority) {
    CameraPriorityInit();
    auto it = AllBattleCamera.find(CameraName);
    engine::VirtualCamera* camera = it == AllBattleCamera.end() ? nullptr : it->second.Get();
    if (camera) camera->SetPriority(Priority);
    return camera;
}

void CameraManager::ShakeScreen(int ShakeIndex) {
    if (ShakeIndex < 0 || ShakeIndex >= static_cast<int>(ShakeList.size())) return;
    if (engine::CameraImpulseSource* source = ShakeList[ShakeIndex].Get()) Fire(*source);
}

void CameraManager::Fire(engine::CameraImpulseSource& source) {
    if (!source.GenerateImpulse()) return;
    const engine::Vec3& v = source.defaultVelocity;
    GetWorld().Events().Emit(
        "shake", {{"velocity", engine::EventLog::Vector{v.x, v.y, v.z}}, {"time", source.impulseDefinition.duration}});
}

void CameraManager::ShakeScreen(const engine::Vec3& velocity, float time, const engine::Curve& curve,
                                engine::ImpulseShape Model) {
    engine::CameraImpulseSource* source = Default.Get();
    if (!source) return;
    engine::ImpulseDefinition& definition = source->impulseDefinition;
    definition.customCurve = curve;  // reuses the curve's storage
    definition.shape = Model;
    source->defaultVelocity = velocity;
    definition.duration = time;
    // Fire reads the velocity and duration back from the source for its event, so both have to be
    // set by now.
    Fire(*source);
}

}  // namespace vek::game

/*
 * Places a pooled effect in the scene when a sequence clip starts, and can suppress later starts
 * of that clip. CreateBehaviour copies the clip's settings into a behaviour, which looks up its
 * actor at sequence start and then uses it as spawn owner, parent and way to the target. The stop
 * callback decides, through the two flags it shares with the start callbacks, whether the next
 * clip start spawns anything.
 */
#include "game/effects/vfx_track.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_scene.h"
#include "game/actor/state_manager.h"
#include "game/actor/tool_class.h"
#include "game/effects/pool_manager.h"

#include <algorithm>

namespace vek::game {

std::unique_ptr<engine::ClipBehaviour> VFXClip::CreateBehaviour() const {
    return std::make_unique<VFXBehaviour>(*this);
}

VFXBehaviour::VFXBehaviour(const VFXClip& clip)
    : VFX(clip.VFX),
      BindType(clip.BindType),
      UnBindTime(clip.UnBindTime),
      BindPath(clip.BindPath),
      Offset(clip.Offset),
      Rot(clip.Rot) {}

void VFXBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    // A known actor skips the whole body, so P_Start is raised only together with a new search.
    if (actor_.sm.Get()) return;
    P_Start = true;
    actor_ = {};
    actor_.Find(context);
}

void VFXBehaviour::OnClipStarted(const engine::ClipContext& context) {
    if (m_JumpPlay) return;
    engine::World& world = context.player.GetWorld();
    StateManager* sm = actor_.sm.Get();
    engine::Object* effect = PoolManager::Spawn(world, VFX, UnBindTime, sm);
    // The spawn comes before any parent is looked up, so a missing parent below still leaves a
    // live effect where the pool put it.
    if (!effect) return;
    engine::Transform& place = effect->GetTransform();
    engine::Transform& pool = PoolManager::Instance(world)->GetTransform();

    auto attach = [&](engine::Transform& parent, engine::Vec3 euler) {
        // The parent comes first because the local position and angles set next are relative to
        // it.
        place.SetParent(&parent, true);
        place.SetLocalPosition(Offset);
        place.SetLocalEulerAngles(euler);
    };
    auto actorParent = [&]() -> engine::Transform* {
        if (!sm) return nullptr;
        return BindPath.empty() ? &sm->GetTransform() : ToolClass::DeepFind(sm->GetTransform(), BindPath);
    };
    switch (BindType) {
        case VFXBindType::bind: {
            engine::Transform* parent = actorParent();
            if (!parent) return;
            attach(*parent, Rot);
            // A pooled effect can return as the same object, so the search keeps it from being
            // listed twice.
            if (std::find(sm->VFXList.begin(), sm->VFXList.end(), effect) == sm->VFXList.end())
                sm->VFXList.emplace_back(effect);
            return;
        }
        case VFXBindType::unbind: {
            engine::Transform* parent = actorParent();
            if (!parent) return;
            attach(*parent, Rot);
            // Leaves the switch for the last SetParent, which keeps the world pose: the effect
            // stays where the actor was and no longer follows it.
            break;
        }
        case VFXBindType::WorldPos:
            place.SetParent(&pool, true);
            place.SetLocalPosition(Offset);
            return;
        case VFXBindType::Camera: {
            engine::RenderCamera* camera = world.System<engine::RenderScene>().Camera();
            if (camera) attach(camera->GetTransform(), engine::Vec3(0.0f));
            return;
        }
        case VFXBindType::AttactTaget: {
            engine::Object* target = sm ? sm->Target.Get() : nullptr;
            if (!target) return;
            attach(target->GetTransform(), engine::Vec3(0.0f));
            break;
        }
        default: return;
    }
    place.SetParent(&pool, true);
}

void VFXBehaviour::OnClipStopped(const engine::ClipContext&) {
    // The first stop is spent on clearing the flags, so StopF is consulted from the second stop
    // onwards.
    if (P_Start) {
        P_Start = false;
        m_JumpPlay = false;
    } else if (StateManager* sm = actor_.sm.Get(); sm && sm->StopF) {
        m_JumpPlay = true;
    }
}

}  // namespace vek::game

/*
 * Fills one type registry by calling the registration function of each engine and game module in a
 * fixed order. The engine's modules come first, the game's follow, and the actor checks close the
 * list. No state is kept here: the registry is passed from call to call and holds the result.
 */
#include "game/game_types.h"

#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/bt/bt_types.h"
#include "engine/camera/camera_types.h"
#include "engine/particles/particles_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_types.h"
#include "game/actor/actor_check.h"
#include "game/actor/actor_types.h"
#include "game/ai/ai_types.h"
#include "game/animation/animation_types.h"
#include "game/audio/audio_types.h"
#include "game/bullets/bullet_types.h"
#include "game/camera/camera_service_types.h"
#include "game/combat/combat_types.h"
#include "game/effects/effects_types.h"
#include "game/flow/flow_types.h"
#include "game/markers/marker_types.h"
#include "game/props/props_types.h"
#include "game/render/render_types.h"
#include "game/settings/settings_menu.h"
#include "game/show/show_types.h"
#include "game/tracks/track_types.h"
#include "game/ui/ui_service_types.h"

namespace vek::game {

// The order of the calls is part of the contract, so a new module's call belongs after those of
// the modules its types rely on.
void RegisterGameTypes(engine::TypeRegistry& registry) {
    engine::RegisterAnimTypes(registry);
    engine::RegisterAudioTypes(registry);
    engine::RegisterRenderTypes(registry);
    engine::RegisterUiTypes(registry);
    engine::RegisterSequencerTypes(registry);
    engine::RegisterPhysicsTypes(registry);
    engine::RegisterParticleTypes(registry);
    engine::RegisterCameraTypes(registry);
    engine::RegisterBehaviorTreeTypes(registry);
    RegisterActorTypes(registry);
    RegisterFlowTypes(registry);
    RegisterMarkerTypes(registry);
    RegisterAnimationTypes(registry);
    RegisterCombatTypes(registry);
    RegisterTrackTypes(registry);
    RegisterEffectsTypes(registry);
    RegisterBulletTypes(registry);
    RegisterCameraServiceTypes(registry);
    RegisterAudioServiceTypes(registry);
    RegisterAiTypes(registry);
    RegisterUiServiceTypes(registry);
    RegisterPropTypes(registry);
    RegisterShowTypes(registry);
    RegisterSettingsTypes(registry);
    // Unqualified, the call would be ambiguous: the argument's type lives in vek::engine, so
    // lookup finds that namespace's function as well as this one.
    game::RegisterRenderTypes(registry);  // qualified: the engine has one of the same name
    // Runs last, when the calls above have registered their types.
    RegisterActorChecks(registry);
}

}  // namespace vek::game

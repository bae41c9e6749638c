/*
 * Carries out the cut-scene markers and the title screen's replay of the closing. A marker reaches
 * the world through the transform it is run on and hands the work to the GameManager, the
 * UIManager or the sequence player it finds there. The two egg markers share one path: write a
 * persistent key, show the achievements panel, spawn an effect and leave it under the pool.
 * ClosingReplay lets a title button start the closing through the same GameManager, and
 * RegisterShowMarkers gives the type registry the kinds, fields and checks.
 */
#include "game/show/show_markers.h"

#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_button.h"
#include "game/actor/state_manager.h"
#include "game/effects/effects_types.h"
#include "game/effects/pool_manager.h"
#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

#include <cmath>
#include <string>
#include <utility>

namespace vek::game {

namespace {

engine::World& WorldOf(const engine::Transform& parent) { return parent.GetObject().GetWorld(); }

/// Shows the panel; false when there is no interface service.
bool ShowAchievements(engine::World& world) {
    UIManager* ui = UIManager::Instance(world);
    if (!ui) return false;
    ui->展示成就();
    return true;
}

/// Spawns the egg's effect, lets `place` put it in `parent`'s space, then leaves it under the
/// pool's object where it was put.
template <typename Place>
void SpawnEggEffect(engine::World& world, const EggMarker& egg, engine::Transform& parent, Place place) {
    engine::Object* effect = PoolManager::Spawn(world, egg.特效预制体, egg.解绑时间, nullptr);
    if (!effect) return;
    engine::Transform& transform = effect->GetTransform();
    // The parent must be set before the offset, or 偏移 would be read in another space. Under an
    // unrotated, unscaled parent at (5, 0, 0), an offset of (0, 1, 0) puts the effect at (5, 1, 0)
    // in the world.
    transform.SetParent(&parent, true);
    transform.SetLocalPosition(egg.偏移);
    place(transform);
    // Moving out from under `parent` with the world pose kept means the effect no longer follows
    // it; in the example above it stays at (5, 1, 0).
    transform.SetParent(&PoolManager::Instance(world)->GetTransform(), true);
}

// A template because the registry needs the concrete marker type, while the three fields belong to
// the shared base EggMarker.
template <typename M>
void RegisterEggMarker(engine::TypeRegistry& registry, std::string kind) {
    engine::RegisterMarkerKind<M>(registry, std::move(kind))
        .Field("特效预制体", &EggMarker::特效预制体)
        .Field("解绑时间", &EggMarker::解绑时间)
        .Field("偏移", &EggMarker::偏移)
        .Validate([](const M& m, engine::ValidationContext& v) {
            CheckEffectTemplate(m.特效预制体, "特效预制体", v);
            if (!std::isfinite(m.解绑时间)) v.Error("解绑时间", "must be a finite number of seconds");
        });
}

// The operations the title's replay button names.
constexpr engine::UiOperations::Member<ClosingReplay> kReplayOperations[] = {
    {"主菜单回看终章", &ClosingReplay::回看终章},
};

}  // namespace

void ShowBeginMarker::Excute(engine::Transform& parent, StateManager*) const {
    if (开始id != 4) return;
    if (GameManager* game = GameManager::Instance(WorldOf(parent))) game->转阶段4开始();
}

void TimeLineMarker::Excute(engine::Transform& parent, StateManager*) const {
    if (GameManager* game = GameManager::Instance(WorldOf(parent))) game->开始演出(目标timeline.Get(), 循环);
}

void SuspendMarker::Excute(engine::Transform& parent, StateManager*) const {
    if (GameManager* game = GameManager::Instance(WorldOf(parent))) game->暂停游戏();
}

void UnTimeScaleMarker::Excute(engine::Transform& parent, StateManager*) const {
    // Only a player on the receiving object itself is switched, and this marker never switches it
    // back.
    if (auto* player = parent.GetObject().GetComponent<engine::SequencePlayer>())
        player->updateMode = engine::UpdateMode::Unscaled;
}

void cd2Marker::Excute(engine::Transform& parent, StateManager*) const {
    engine::World& world = WorldOf(parent);
    engine::Prefs& prefs = world.System<engine::Prefs>();
    if (prefs.GetInt("cd2") == 1) return;
    // Written before the panel is tried, so the egg counts as found even when there is no
    // interface service, and a later run stops at the test above.
    prefs.SetInt("cd2", 1);
    if (!ShowAchievements(world)) return;
    const engine::Vec3 forward = parent.Forward();
    // The forward vector is captured by reference; that holds because SpawnEggEffect calls the
    // lambda before it returns.
    SpawnEggEffect(world, *this, parent, [&forward](engine::Transform& t) { t.SetForward(forward); });
}

void cd3Marker::Excute(engine::Transform& parent, StateManager* sm) const {
    engine::World& world = WorldOf(parent);
    const GameManager* game = GameManager::Instance(world);
    const StateManager* player = game ? game->playerState.Get() : nullptr;
    // At most one point may be missing: with MaxHP 100, a NowHP of 99 goes on and 98 ends the
    // marker. No GameManager or no player ends it too.
    if (!player || player->NowHP < player->MaxHP - 1) return;
    world.System<engine::Prefs>().SetInt("cd3", 1);
    if (!ShowAchievements(world)) return;
    world.GetLog().Info("123");
    // The key and the panel come first, so a missing boss or target costs only the effect.
    engine::Object* target = sm ? sm->Target.Get() : nullptr;
    if (!target) return;
    // The effect is placed on the boss's target; `parent` has served only to find the world.
    SpawnEggEffect(world, *this, target->GetTransform(),
                   [](engine::Transform& t) { t.SetLocalEulerAngles(engine::Vec3(0.0f)); });
}

// Paired with OnDestroy and not with OnEnable, so the operation does not depend on the button
// being shown.
void ClosingReplay::Awake() { GetWorld().System<engine::UiOperations>().RegisterAll(*this, kReplayOperations); }

void ClosingReplay::OnDestroy() { GetWorld().System<engine::UiOperations>().UnregisterAll(kReplayOperations); }

void ClosingReplay::OnEnable() {
    if (engine::Object* button = 按钮.Get()) button->SetActive(GetWorld().System<engine::Prefs>().GetInt("END") == 1);
}

void ClosingReplay::回看终章() {
    GameManager* game = GameManager::Instance(GetWorld());
    // The staging comes first and must succeed; if it returns false the lead-in is not started.
    // The lead-in plays once, without looping.
    if (game && game->StageClosingReplay()) game->开始演出(演出.Get(), false);
}

void RegisterShowMarkers(engine::TypeRegistry& registry) {
    using engine::RegisterMarkerKind;
    RegisterMarkerKind<ShowBeginMarker>(registry, "ShowBeginMarker").Field("开始id", &ShowBeginMarker::开始id);
    RegisterMarkerKind<TimeLineMarker>(registry, "TimeLineMarker")
        .Field("目标timeline", &TimeLineMarker::目标timeline)
        .Field("循环", &TimeLineMarker::循环)
        .Validate([](const TimeLineMarker& m, engine::ValidationContext& v) {
            if (!m.目标timeline) v.Error("目标timeline", "a sequence marker needs the sequence it starts");
        });
    RegisterMarkerKind<SuspendMarker>(registry, "SuspendMarker");
    RegisterMarkerKind<UnTimeScaleMarker>(registry, "UnTimeScaleMarker");
    RegisterEggMarker<cd2Marker>(registry, "cd2Marker");
    RegisterEggMarker<cd3Marker>(registry, "cd3Marker");
    // ClosingReplay is a component on an object, not a marker, so it is registered with the
    // registry directly.
    registry.Component<ClosingReplay>("ClosingReplay")
        .Field("演出", &ClosingReplay::演出)
        .Field("按钮", &ClosingReplay::按钮)
        .Validate([](const ClosingReplay& r, engine::ValidationContext& v) {
            if (!r.演出) v.Error("演出", "the replay needs the lead-in sequence that begins the closing");
        });
}

}  // namespace vek::game

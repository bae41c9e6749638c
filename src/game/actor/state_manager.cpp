/*
 * Applies changes to an actor's HP, MP, phase, tags and spawned actors, and passes some of them
 * on: phase and tag changes go out as world events, MP changes as calls on the interface. The
 * phase and tag operations return early when nothing would differ, so each event marks a real
 * change. HP starts from MaxHP in Start, and every Update rewrites the grounded flag from a fresh
 * ray.
 */
#include "game/actor/state_manager.h"

#include "game/flow/game_manager.h"
#include "game/ui/ui_manager.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cstdint>

namespace vek::game {

void StateManager::Awake() {
    static const std::string kDissolve = "_Dissolve";
    for (const auto& material : materials)
        if (engine::Material* m = material.GetMutable()) m->SetFloat(kDissolve, 0.0f);
}

void StateManager::Start() { NowHP = MaxHP; }

void StateManager::Update() { ProbeGround(); }

void StateManager::ProbeGround() {
    engine::PhysicsWorld& physics = engine::Physics(GetWorld());
    const engine::Vec3 origin = GetTransform().Position() + engine::kUp;
    // With the default GroundDis of 1.2 the ray ends 0.2 units below the actor's origin, so a
    // small gap under the feet still counts as grounded.
    const auto hit = physics.Raycast(origin, -engine::kUp, GroundDis, groundMask_.Get(physics));
    IsGround = hit && hit->object->CompareTag("Ground");
}

void StateManager::AddHP(int value) {
    // Summed in 64 bits so that no value overflows; a negative MaxHP reads as 0.
    int64_t hp = static_cast<int64_t>(NowHP) + value;
    // With NowHP 90 and MaxHP 100, a value of 25 sums to 115 and is stored as 100; a value of -120
    // gives -30 and is stored as 0.
    NowHP = static_cast<int>(std::max<int64_t>(0, std::min<int64_t>(hp, MaxHP)));
}

void StateManager::AddMP(float value) {
    UIManager* ui = UIManager::Instance(GetWorld());
    // A gain is dropped when there is no interface, while a cost is still booked and only its
    // display is skipped.
    if (value > 0.0f) {
        if (NowMP == MaxMP) return;  // a full gauge takes no gain and shows nothing
        if (!ui) return;
        ui->动画Play("QTE", "QTE增加提示");
    }
    NowMP = std::max(0.0f, std::min(NowMP + value, MaxMP));
    QTE_Value = {NowMP, NowMP};
    // Exact comparison works here because the clamp stores MaxMP itself: 115 + 10 against a
    // maximum of 120 stores exactly 120.
    if (NowMP == MaxMP) {
        const GameManager* game = GameManager::Instance(GetWorld());
        if (!game || !ui) return;
        ui->动画Play("QTE", game->游戏进度 == LevelState::阶段5 ? "QTE循环提示白" : "QTE循环提示黑");
        ui->动画Play("操控", "QTE开");
    }
    if (!ui) return;
    ui->SetQTEUISize(QTE_Value);
}

void StateManager::AISwitch(bool 开关) {
    // The tree is the step that needs a reference: without one the switch ends there.
    engine::BehaviorTree* tree = behaviorTree.Get();
    if (!tree) return;
    tree->SetEnabled(开关);
    AIOFF = !开关;
}

void StateManager::ChangePhase(int phase) {
    if (Phase == phase) return;
    Phase = phase;
    // Emitted after the field is written, so a handler that reads the actor finds the new phase.
    GetWorld().Events().Emit("phase", {{"actor", ID}, {"value", phase}});
}

void StateManager::AddTag(const std::string& tag) {
    if (std::find(TagList.begin(), TagList.end(), tag) != TagList.end()) return;
    TagList.push_back(tag);
    GetWorld().Events().Emit("tag", {{"actor", ID}, {"tag", tag}, {"added", true}});
}

void StateManager::RemoveTag(std::string_view tag) {
    auto it = std::find(TagList.begin(), TagList.end(), tag);
    if (it == TagList.end()) return;
    // `tag` may view the element itself: the event names the moved-out text.
    const std::string removed = std::move(*it);
    TagList.erase(it);
    GetWorld().Events().Emit("tag", {{"actor", ID}, {"tag", removed}, {"added", false}});
}

void StateManager::AddSonList(StateManager& Son) { SonList.emplace_back(&Son); }

void StateManager::RemoveSonList(const StateManager& Son) {
    // Compares addresses and stops at the first match, so an actor added twice needs two removals.
    auto it = std::find_if(SonList.begin(), SonList.end(), [&](const auto& s) { return s.Get() == &Son; });
    if (it != SonList.end()) SonList.erase(it);
}

}  // namespace vek::game

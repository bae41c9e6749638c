/*
 * Turns calls from actors, interface buttons and the joystick hint into changes on animators,
 * rectangles, renderers and objects held by weak handles. Awake claims the scene's service slot
 * and offers the named operations; OnDestroy withdraws them before it gives the slot up. 动画Play
 * routes by subject word and reads the phase and the player through GameManager, while the egg
 * marks are read afresh from Prefs on each call. 摇杆tip feeds its state back through 动画Play every
 * frame. A handle that yields null is skipped, so a scene may leave parts of the interface out.
 */
#include "game/ui/ui_manager.h"

#include "engine/particles/particle_system.h"

#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"
#include "game/flow/game_manager.h"

#include <cmath>
#include <initializer_list>
#include <string>

namespace vek::game {

namespace {

constexpr const char* kGameScene = "Vek";
constexpr float kPillarStep = 72.0f;       // units per call of Level5立柱缩小
constexpr float kPillarInnermost = 50.0f;  // units from the centre where the rows stop
constexpr float kHintPush = 50.0f;         // units the knob must travel to answer the hint

bool NameHas(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A handle without a target makes this a no-op, which lets callers pass an animator on without
// checking it first.
void PlayFromStart(const engine::Weak<engine::UiAnimator>& animator, std::string_view state) {
    if (engine::UiAnimator* a = animator.Get()) a->PlayFromStart(state);
}

void Show(const engine::Weak<engine::Object>& object, bool shown) {
    if (engine::Object* o = object.Get()) o->SetActive(shown);
}

// The operations the interface's buttons and animation events may name.
constexpr engine::UiOperations::Member<UIManager> kOperations[] = {
    {"进入彩蛋", &UIManager::进入彩蛋},     {"退出彩蛋", &UIManager::退出彩蛋},
    {"rest摇杆", &UIManager::rest摇杆},     {"Level5立柱缩小", &UIManager::Level5立柱缩小},
    {"结束语退出", &UIManager::结束语退出}, {"成就提示", &UIManager::成就提示},
    {"展示成就", &UIManager::展示成就},
};

}  // namespace

void UIManager::Awake() {
    // A manager that fails to claim the slot returns before registering, so the operations stay
    // bound to the one that holds it.
    if (!ClaimService()) return;
    engine::UiOperations& operations = GetWorld().System<engine::UiOperations>();
    operations.RegisterAll(*this, kOperations);
}

void UIManager::OnDestroy() {
    // The slot has to be tested before ReleaseService gives it up. A manager that never held it
    // must leave the holder's operations registered.
    if (HoldsService()) {
        engine::UiOperations& operations = GetWorld().System<engine::UiOperations>();
        operations.UnregisterAll(kOperations);
    }
    ReleaseService();
}

void UIManager::Start() {
    SetQTEUISize({0.0f, 0.0f});
    成就提示();  // the title screen opens with the eggs found so far marked
}

void UIManager::动画Play(std::string_view 主体, std::string_view 动画名称) {
    if (主体 == "菜单") return PlayFromStart(菜单动画, 动画名称);
    if (主体 == "QTE") {
        PlayFromStart(QTE, 动画名称);
        if (动画名称 != "QTE增加提示") return;
        const GameManager* game = GameManager::Instance(GetWorld());
        // Without a GameManager in the scene this is false, and the black burst plays.
        const bool phase5 = game && game->游戏进度 == LevelState::阶段5;
        if (engine::ParticleSystem* burst = (phase5 ? QTE增加特效白 : QTE增加特效黑).Get()) burst->Play(true);
        return;
    }
    if (主体 == "闪避") return PlayFromStart(闪避动画, 动画名称);
    if (主体 == "攻击") return PlayFromStart(攻击动画, 动画名称);
    if (主体 == "成就") return PlayFromStart(成就动画, 动画名称);
    if (主体 == "摇杆提示") {
        // 摇杆tip::Update comes through here every frame, so a restart on each call would hold the
        // hint at its first frame.
        if (engine::UiAnimator* a = 摇杆提示动画.Get()) a->Play(动画名称);
        return;
    }
    if (主体 == "操控") {
        // A missing GameManager, player or input skips only the clearing; the animation below
        // still plays.
        if (const GameManager* game = GameManager::Instance(GetWorld()))
            if (const StateManager* player = game->playerState.Get())
                if (InputManager* input = player->input.Get()) {
                    input->PhoneAttackA = false;
                    input->PhoneAttackB = false;
                    input->PhoneDash = false;
                }
        return PlayFromStart(操控动画, 动画名称);
    }
    if (主体 == "边框") {
        engine::UiAnimator* border = 边框动画.Get();
        if (!border) return;
        // The view cannot be extended, so the name is copied before the phase digit goes on:
        // "Dash" becomes "Dash2" in phase 4 and "Dash3" in phase 5.
        std::string name(动画名称);
        if (const GameManager* game = GameManager::Instance(GetWorld())) {
            if (game->游戏进度 == LevelState::阶段4) name += '2';
            if (game->游戏进度 == LevelState::阶段5) name += '3';
        }
        // The suffixed name still contains "Dash", so this test works in every phase. A dash may
        // replace an idle or another dash, but it must not cut off a different border clip.
        if (NameHas(name, "Dash")) {
            const std::string_view clip = border->CurrentClip(0);
            if (!NameHas(clip, "Idle") && !NameHas(clip, "Dash")) return;
        }
        border->PlayFromStart(name);
        return;
    }
    if (主体 == "震动") {
        // A shake moves two opposite borders, and both get the same state name.
        const bool topAndBottom = NameHas(动画名称, "上下");
        PlayFromStart(topAndBottom ? 上震动边框 : 左震动边框, 动画名称);
        PlayFromStart(topAndBottom ? 下震动边框 : 右震动边框, 动画名称);
    }
}

void UIManager::SetQTEUISize(const engine::Vec2& size) {
    if (engine::RectTransform* gauge = QTEUI.Get()) gauge->sizeDelta = size;
}

bool UIManager::Set摇杆提示Dir(Dir dir) {
    摇杆tip* tip = 摇杆提示组件.Get();
    if (!tip) return false;
    tip->dir = dir;
    return true;
}

void UIManager::阶段1边框(bool Switch) {
    for (const auto* renderer : {&阶段1上边框new, &阶段1下边框new, &阶段1左边框new, &阶段1右边框new})
        if (engine::MeshRenderer* r = renderer->Get()) r->SetEnabled(Switch);
}

void UIManager::立柱切换(bool 左) {
    std::vector<engine::Weak<engine::Object>>& list = 左 ? 阶段1左立柱列表 : 阶段1右立柱列表;
    int& index = 左 ? 阶段1左立柱列表index : 阶段1右立柱列表index;
    // Without this return the clamp at the end would set the index to -1 for a list of size 0.
    if (list.empty()) return;
    for (const engine::Weak<engine::Object>& stage : list) Show(stage, false);
    // An index past the end, which content can set, shows nothing on this call; the step below
    // then pulls it back to the last stage.
    if (index >= 0 && index < static_cast<int>(list.size())) Show(list[static_cast<size_t>(index)], true);
    // With three stages and a start at 0, successive calls show 0, 1, 2, 2: the index steps to 3
    // and is set back to 2.
    if (++index >= static_cast<int>(list.size())) index = static_cast<int>(list.size()) - 1;
}

void UIManager::rest摇杆() {
    if (engine::FixedJoystick* joystick = 摇杆.Get()) joystick->OnPointerUp();
}

void UIManager::Level5立柱缩小() {
    engine::RectTransform* left = 左立柱父物体.Get();
    engine::RectTransform* right = 右立柱父物体.Get();
    // Only the left row is measured, and the right one moves with it. From x = -400 the left row
    // goes to -328, -256, -184, -112 and -40; the next call stops, since 40 is not above 50.
    if (!left || !right || !(std::abs(left->anchoredPosition.x) > kPillarInnermost)) return;
    右立柱V2.x = right->anchoredPosition.x - kPillarStep;
    左立柱V2.x = left->anchoredPosition.x + kPillarStep;
    left->anchoredPosition = 左立柱V2;
    right->anchoredPosition = 右立柱V2;
}

namespace {

/// One egg's found / not-found marks.
struct EggMarks {
    const char* key;
    // These refer to the manager's own handles, so the struct must not outlive them.
    const engine::Weak<engine::Object>& found;
    const engine::Weak<engine::Object>& missing;
};

/// Shows each egg's found mark and hides its not-found mark when its key reads 1, and the reverse;
/// true when any egg is found.
bool ShowEggMarks(const engine::Prefs& prefs, std::initializer_list<EggMarks> marks) {
    bool any = false;
    for (const EggMarks& mark : marks) {
        const bool found = prefs.GetInt(mark.key) == 1;
        // The loop has no early exit, because the eggs after the first found one need their marks
        // set too.
        any = any || found;
        if (engine::Object* o = mark.found.Get()) o->SetActive(found);
        if (engine::Object* o = mark.missing.Get()) o->SetActive(!found);
    }
    return any;
}

}  // namespace

void UIManager::成就提示() {
    const bool any = ShowEggMarks(
        GetWorld().System<engine::Prefs>(),
        {{"cd1", 主界面cd1开, 主界面cd1关}, {"cd2", 主界面cd2开, 主界面cd2关}, {"cd3", 主界面cd3开, 主界面cd3关}});
    if (engine::Object* entry = 成就提示菜单.Get()) entry->SetActive(any);
}

void UIManager::展示成就() {
    ShowEggMarks(GetWorld().System<engine::Prefs>(),
                 {{"cd1", cd1开, cd1关}, {"cd2", cd2开, cd2关}, {"cd3", cd3开, cd3关}});
    PlayFromStart(成就动画, "展示");
}

void UIManager::进入彩蛋() { PlayFromStart(成就动画, "彩蛋展开"); }

void UIManager::退出彩蛋() { PlayFromStart(成就动画, "彩蛋退出"); }

void UIManager::结束语退出() {
    PlayFromStart(结束语, "结束语退出");
    StartRoutine(a());
}

engine::Routine UIManager::a() {
    // Real time keeps a lowered or zero time scale from stretching the wait.
    co_await engine::WaitRealSeconds{0.6f};
    GetWorld().GetTime().SetTimeScale(1.0f);
    GetWorld().LoadScene(kGameScene);
}

void 摇杆tip::EndTip() {
    if (UIManager* ui = UIManager::Instance(GetWorld())) ui->动画Play("摇杆提示", "Idle");
}

// The limit itself counts as pushed: for 上 a knob at y = 49 keeps the hint and y = 50 gives
// "Idle", and for 左 x = -50 does. Movement on the other axis is ignored.
std::string_view 摇杆tip::StateFor(Dir dir, const engine::Vec2& knob) {
    switch (dir) {
        case Dir::上: return knob.y < kHintPush ? "摇杆提示上" : "Idle";
        case Dir::右: return knob.x < kHintPush ? "摇杆提示右" : "Idle";
        case Dir::左: return knob.x > -kHintPush ? "摇杆提示左" : "Idle";
        case Dir::none: break;
    }
    return "Idle";
}

void 摇杆tip::Update() {
    UIManager* ui = UIManager::Instance(GetWorld());
    if (!ui) return;
    const engine::RectTransform* knob = 蘑菇头.Get();
    // A missing knob reads as centred, so a hint for 上, 右 or 左 stays up.
    ui->动画Play("摇杆提示", StateFor(dir, knob ? knob->anchoredPosition : engine::Vec2(0.0f)));
}

}  // namespace vek::game

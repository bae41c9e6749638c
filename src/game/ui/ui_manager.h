// The scene's interface service: the fifteen animators, the one entry for interface animations
// (动画Play), the MP gauge, the pillar rows, the phase-1 frame, the easter-egg panel and the
// joystick.
//
// Contract:
// - One per scene, reached through `UIManager::Instance(world)`: the first to wake claims it, a
//   second one claims nothing (engine/core/service.h); null while none is in the scene.
// - The three operations the actors call are virtual so tests can record them.
// - `动画Play(主体, 动画名称)` picks the animator by the subject word and plays the state; a subject
//   outside the table, or a missing animator, does nothing:
//   "菜单", "QTE", "闪避", "攻击", "成就" play from the start on 菜单动画, QTE, 闪避动画, 攻击动画,
//   成就动画 ("QTE增加提示" on "QTE" also plays the gain burst with its child effects: QTE增加特效白
//   in phase 5, QTE增加特效黑 otherwise); "边框" appends "2" in phase 4 and "3" in phase 5 (GameManager.游戏进度), drops a
//   name containing "Dash" unless 边框动画's current clip on layer 0 contains "Idle" or "Dash",
//   and plays from the start; "操控" first clears the player's PhoneAttackA, PhoneAttackB and
//   PhoneDash, then plays from the start on 操控动画; "摇杆提示" plays without restart on
//   摇杆提示动画; "震动" plays from the start on the top and bottom shaking borders when the name
//   contains "上下", else on the left and right ones.
// - Playing from the start and without restart are the animator's PlayFromStart and Play
//   (engine/ui/ui_animator.h).
// - Before its first frame the MP gauge QTEUI is empty (size (0, 0)).
// - `立柱切换(左)` hides every stage of that side's phase-1 pillar list, shows the one at the index
//   and steps the index, staying on the last; an empty list changes nothing.
// - `Level5立柱缩小` moves both pillar rows 72 units toward the centre while the left row's
//   horizontal anchored position is beyond 50 (their vertical positions become 0).
// - The operations 进入彩蛋, 退出彩蛋, rest摇杆, Level5立柱缩小, 结束语退出, 成就提示 and 展示成就 are offered to the
//   interface's buttons by those names (engine/ui/ui_button.h) while this manager holds the slot.
// - `结束语退出` waits 0.6 s of real time on this manager, then sets the time scale to 1 and
//   loads the scene "Vek".
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/service.h"
#include "engine/math/math.h"
#include "game/actor/actor_enums.h"

#include <string_view>
#include <vector>

namespace vek::engine {
class FixedJoystick;
class MeshRenderer;
class ParticleSystem;
class Object;
class RectTransform;
class UiAnimator;
class UiImage;
}  // namespace vek::engine

namespace vek::game {

class 摇杆tip;

class UIManager : public engine::Component, public engine::Service<UIManager, engine::ServiceClaim::IfEmpty> {
public:
    // The fifteen animators.
    engine::Weak<engine::UiAnimator> 菜单动画, 边框动画, 摇杆提示动画, 操控动画, 闪避动画, 攻击动画, 成就动画, DashTip,
        QTE, 星星血量, 结束语, 上震动边框, 下震动边框, 左震动边框, 右震动边框;
    // Easter-egg marks on the achievement panel and on the main screen, and the menu entry.
    engine::Weak<engine::Object> cd1开, cd1关, cd2开, cd2关, cd3开, cd3关;
    engine::Weak<engine::Object> 主界面cd1开, 主界面cd1关, 主界面cd2开, 主界面cd2关, 主界面cd3开, 主界面cd3关,
        成就提示菜单;
    // Cut-scene letterbox borders (shown by the game flow).
    engine::Weak<engine::Object> 演出边框上, 演出边框下, 演出边框左, 演出边框右;
    // The joystick, its hint component and the knob's rectangle.
    engine::Weak<engine::FixedJoystick> 摇杆;
    engine::Weak<摇杆tip> 摇杆提示组件;
    engine::Weak<engine::RectTransform> 摇杆蘑菇头;
    // The MP gauge and the QTE button's image.
    engine::Weak<engine::RectTransform> QTEUI;
    engine::Weak<engine::UiImage> QTEImage;
    /// The gain bursts by the QTE button (black, and white for phase 5).
    engine::Weak<engine::ParticleSystem> QTE增加特效黑, QTE增加特效白;
    // Pillar rows.
    engine::Weak<engine::RectTransform> 左立柱父物体, 右立柱父物体;
    engine::Weak<engine::Object> 阶段1左立柱完全体, 阶段1右立柱完全体, 阶段2左立柱, 阶段2右立柱;
    std::vector<engine::Weak<engine::Object>> 阶段1左立柱列表, 阶段1右立柱列表;
    int 阶段1左立柱列表index = 0;
    int 阶段1右立柱列表index = 0;
    // The phase-1 frame drawn in the world.
    engine::Weak<engine::MeshRenderer> 阶段1上边框new, 阶段1下边框new, 阶段1左边框new, 阶段1右边框new;
    // Button images the game flow turns opaque white in phase 5.
    engine::Weak<engine::UiImage> 蘑菇头image, 攻击按钮image, 闪避按钮image;

    /// 动画Play(主体, 动画名称): plays the state 动画名称 (animation name) on the interface animator
    /// 主体 (subject), the one entry for interface animations.
    virtual void 动画Play(std::string_view 主体, std::string_view 动画名称);
    /// Sets the size of the MP gauge rectangle `QTEUI`, in interface units.
    virtual void SetQTEUISize(const engine::Vec2& size);
    /// Sets `dir` of the joystick hint component 摇杆提示组件; false when the interface has none.
    virtual bool Set摇杆提示Dir(Dir dir);

    /// 阶段1边框: enables or disables the four renderers of the phase-1 frame.
    void 阶段1边框(bool Switch);
    /// 立柱切换: shows the next broken stage of the left (true) or right phase-1 pillar.
    void 立柱切换(bool 左);
    /// rest摇杆: releases the joystick (knob to the centre, output zero).
    void rest摇杆();
    void Level5立柱缩小();
    /// 成就提示 (achievement hint): the title screen's egg marks 主界面cdN开 / 主界面cdN关 by the keys
    /// "cd1".."cd3", and the entry 成就提示菜单 shown when any egg is found. Also run by Start, where
    /// the title screen's opening would call it.
    void 成就提示();
    /// 展示成就 (show achievements): each egg's panel mark cdN开 shown and cdN关 hidden when the
    /// persistent key "cdN" is 1, the reverse otherwise; then "展示" plays from the start on 成就动画.
    void 展示成就();
    void 进入彩蛋();
    void 退出彩蛋();
    void 结束语退出();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine a();

    engine::Vec2 左立柱V2{0.0f};
    engine::Vec2 右立柱V2{0.0f};
};

/// 摇杆tip (joystick hint): every frame plays the hint state for `dir` on 摇杆提示动画 through
/// UIManager.动画Play("摇杆提示", ...) until the knob has been pushed 50 units the hinted way.
class 摇杆tip : public engine::Component {
public:
    engine::Weak<engine::UiAnimator> anim;  // authored; the hint goes through UIManager
    Dir dir = Dir::none;
    engine::Weak<engine::RectTransform> 蘑菇头;

    void BegainTip(Dir tempDir) { dir = tempDir; }
    void EndTip();
    /// The hint state for `dir` with the knob at anchored position `knob`.
    static std::string_view StateFor(Dir dir, const engine::Vec2& knob);

protected:
    void Update() override;
};

}  // namespace vek::game

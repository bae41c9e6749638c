// The title screen's props: the privacy-terms consent panel and the fidgeting menu figure.
//
// Contract:
// - 隐私 (privacy): before its first frame, with "隐私条款" at 1, deactivates its own object (the
//   terms are asked once, for good); otherwise plays "隐私展开" (panel opens) on `动画`.
//   `同意` (agree) writes "隐私条款" = 1, then plays "隐私关闭" (panel closes); `拒绝` (refuse)
//   quits at once (reason "隐私拒绝") and writes nothing, so the panel opens again at the next
//   launch. While it exists it offers both as interface operations under their own names (the
//   panel's buttons and input scripts' `click` name them); it takes them away when it goes.
// - ShowCharacter: every frame, once the game clock has passed `nowtime` + `cd` seconds, sets
//   `nowtime` to it and sets a trigger on `anim`: a uniformly chosen entry of `animList`
//   (`index`, from the props' stream, props_random.h) while the figure is in "挠头循环" (head-scratch loop), else "挠头" (head-scratch).
//   An empty `animList` sets nothing in the loop. So it fidgets at most once per `cd` seconds.
// - A missing reference ends that call at the step that needs it.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

#include <string>
#include <vector>

namespace vek::engine {
class Animator;
class UiAnimator;
}  // namespace vek::engine

namespace vek::game {

class 隐私 : public engine::Component {
public:
    engine::Weak<engine::UiAnimator> 动画;  // the panel's animator

    void 同意();  // agree
    void 拒绝();  // refuse

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

class ShowCharacter : public engine::Component {
public:
    engine::Weak<engine::Animator> anim;
    float cd = 10.0f;                   // seconds of game time between fidgets
    std::vector<std::string> animList;  // fidget triggers chosen from in the head-scratch loop
    int index = 0;                      // the entry chosen last
    float nowtime = 0.0f;               // game time of the last fidget

protected:
    void Update() override;
};

}  // namespace vek::game

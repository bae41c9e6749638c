/*
 * Runs the consent panel from a saved flag and two named operations, and the menu figure from a
 * timer on the game clock. Agreeing stores the flag that Start reads at a later launch, which then
 * hides the panel.
 */
#include "game/props/title_props.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "game/props/props_random.h"

namespace vek::game {

namespace {

constexpr char kConsentKey[] = "隐私条款";

// The operations the consent panel's buttons name.
constexpr engine::UiOperations::Member<隐私> kOperations[] = {
    {"同意", &隐私::同意},
    {"拒绝", &隐私::拒绝},
};

}  // namespace

void 隐私::Awake() { GetWorld().System<engine::UiOperations>().RegisterAll(*this, kOperations); }

// Pairs with Awake rather than with disabling, so the operations stay registered on a panel that
// Start has deactivated.
void 隐私::OnDestroy() { GetWorld().System<engine::UiOperations>().UnregisterAll(kOperations); }

void 隐私::Start() {
    if (GetWorld().System<engine::Prefs>().GetInt(kConsentKey) == 1) {
        GetObject().SetActive(false);
        return;
    }
    if (engine::UiAnimator* animator = 动画.Get()) animator->PlayFromStart("隐私展开");
}

void 隐私::同意() {
    GetWorld().System<engine::Prefs>().SetInt(kConsentKey, 1);
    if (engine::UiAnimator* animator = 动画.Get()) animator->PlayFromStart("隐私关闭");
}

void 隐私::拒绝() { GetWorld().Quit("隐私拒绝"); }

void ShowCharacter::Update() {
    const float now = static_cast<float>(GetWorld().GetTime().GameTime());
    // Strictly greater: with nowtime 0 and cd 10, a clock at exactly 10 still waits.
    if (!(now > nowtime + cd)) return;
    // Set before the checks below, so a missing animator or an empty list also waits a full cd
    // before the next try.
    nowtime = now;
    engine::Animator* animator = anim.Get();
    if (!animator) return;
    if (animator->CurrentState() != "挠头循环") {
        animator->SetTrigger("挠头");
        return;
    }
    if (animList.empty()) return;
    // index goes straight into animList, so the upper bound must be exclusive; the empty check
    // above keeps the range from being 0 to 0.
    index = PropsRandom(GetWorld()).Range(0, static_cast<int>(animList.size()));
    animator->SetTrigger(animList[index]);
}

}  // namespace vek::game

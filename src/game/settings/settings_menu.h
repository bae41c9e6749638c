// The settings screen: volumes, window mode and size, rumble and the bindings of every action for
// keyboard and gamepad, over the title or the pause screen.
//
// Contract:
// - Operations (interface buttons and input scripts' clicks): "打开设置" opens the screen (its
//   animator plays "设置打开"), "关闭设置" or Escape (the game's Escape: the key bound to the
//   pause) closes it ("设置关闭") and the screen it was opened over is back as it was. While it is open every button of `界面` (the rest of the
//   interface) is disabled, so nothing under it takes a press; closing enables them again.
// - "设置_音乐减" / "设置_音乐加", "设置_音效减" / "设置_音效加" step a volume by one tenth;
//   "设置_显示模式" toggles window and full screen; "设置_窗口大小" steps through the window
//   sizes; "设置_震动" toggles rumble. "设置_键盘_<动作>" and "设置_手柄_<动作>" (动作: 攻击 闪避
//   QTE 上 左 下 右 暂停) wait for the next key or pad button and bind it (its label reads
//   "按下按键…" meanwhile); pressing a bind button again, or closing, cancels the wait. All of it
//   goes through PlayerSettings, which stores and applies it at once.
// - Labels are the texts under `面板` at fixed paths ("音乐音量/值", "键位/攻击/键盘/字", ...),
//   found once on waking; they are redrawn when a setting changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/settings/player_settings.h"

#include <array>
#include <string>
#include <vector>

namespace vek::engine {
class Object;
class TypeRegistry;
class UiAnimator;
class UiButton;
class UiText;
}  // namespace vek::engine

namespace vek::game {

class SettingsMenu final : public engine::Component {
public:
    engine::Weak<engine::UiAnimator> 动画;  // plays "设置打开" and "设置关闭"
    engine::Weak<engine::Object> 面板;      // the screen, whose descendants carry the labels
    engine::Weak<engine::Object> 界面;      // the rest of the interface, held while the screen is open

    bool IsOpen() const { return open_; }
    void Open();
    void Close();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Step(int& value, int delta);
    void Bind(Action action, Device device);
    void Refresh();
    PlayerSettings& Settings();

    bool open_ = false;
    uint32_t shownRevision_ = 0;
    std::vector<engine::Weak<engine::UiButton>> held_;  // buttons this screen disabled
    engine::Weak<engine::UiText> music_, effects_, display_, size_, rumble_, hint_;
    std::array<std::array<engine::Weak<engine::UiText>, 2>, kActions> bindings_;  // by action, device
    std::vector<std::string> operations_;                                         // registered names
};

void RegisterSettingsTypes(engine::TypeRegistry& registry);

}  // namespace vek::game

/*
 * Connects the settings screen's buttons and labels to `PlayerSettings`, which holds the actual
 * values. `Awake` registers one named operation per button and looks up the labels. An operation
 * changes the settings, which raises their revision, and `Update` redraws through `Refresh` when
 * that differs from the revision last shown. `Open` and `Close` bracket the time in which the rest
 * of the interface is disabled, with `held_` remembering which buttons to give back.
 */
#include "game/settings/settings_menu.h"

#include "engine/content/type_registry.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

#include <fmt/format.h>

namespace vek::game {

namespace {

// The action rows' names, as in the screen's layout and the bind operations.
constexpr std::array<const char*, kActions> kActionNames{"攻击", "闪避", "QTE", "上", "左", "下", "右", "暂停"};
// In the order of `Device`, since the index is cast to it in `Awake` and is also the second index
// of `bindings_`.
constexpr std::array<const char*, 2> kDeviceNames{"键盘", "手柄"};
constexpr const char* kPressAKey = "按下按键…";

constexpr engine::UiOperations::Member<SettingsMenu> kOperations[] = {
    {"打开设置", &SettingsMenu::Open},
    {"关闭设置", &SettingsMenu::Close},
};

// A null root or a path that finds no node gives an empty handle. `Show` and `ShowBinding` skip
// those, so a layout without some label still works.
engine::Weak<engine::UiText> TextAt(engine::Object* root, const std::string& path) {
    if (!root) return {};
    engine::Transform* node = root->GetTransform().Find(path);
    if (!node) return {};
    return node->GetObject().GetComponent<engine::UiText>();
}

constexpr engine::Vec4 kInk{0.96f, 0.93f, 0.86f, 1.0f};
constexpr engine::Vec4 kGold{0.86f, 0.67f, 0.33f, 1.0f};

void Show(const engine::Weak<engine::UiText>& label, std::string_view text) {
    // Assigns only when the text differs, so a refresh leaves unchanged labels untouched.
    if (engine::UiText* t = label.Get(); t && t->text != text) t->text = text;
}

/// A binding's label: the input's name, or the wait for one in gold.
void ShowBinding(const engine::Weak<engine::UiText>& label, bool waiting, std::string_view name) {
    Show(label, waiting ? kPressAKey : name);
    if (engine::UiText* t = label.Get()) t->color = waiting ? kGold : kInk;
}

// Turns steps into a percentage: 7 steps read "70" and the full 10 read "100".
std::string VolumeText(int steps) { return fmt::format("{}", steps * 10); }

}  // namespace

PlayerSettings& SettingsMenu::Settings() { return GetWorld().System<PlayerSettings>(); }

void SettingsMenu::Awake() {
    engine::UiOperations& ops = GetWorld().System<engine::UiOperations>();
    ops.RegisterAll(*this, kOperations);
    const auto add = [&](std::string name, std::function<void()> run) {
        // Register first, then move: the other way round, the operation would be registered under
        // a moved-from string. The kept names let `OnDestroy` unregister them.
        ops.Register(name, std::move(run));
        operations_.push_back(std::move(name));
    };
    // The steps need no bounds check, because the setter clamps: one below 0 stays 0.
    add("设置_音乐减", [this] { Settings().SetMusicVolume(Settings().MusicVolume() - 1); });
    add("设置_音乐加", [this] { Settings().SetMusicVolume(Settings().MusicVolume() + 1); });
    add("设置_音效减", [this] { Settings().SetEffectsVolume(Settings().EffectsVolume() - 1); });
    add("设置_音效加", [this] { Settings().SetEffectsVolume(Settings().EffectsVolume() + 1); });
    add("设置_显示模式", [this] { Settings().SetFullScreen(!Settings().FullScreen()); });
    add("设置_窗口大小", [this] {
        // The remainder wraps the last size round to the first, index 3 to 0 with four sizes; the
        // setter's clamp alone would stick at the last one.
        Settings().SetWindowSizeIndex((Settings().WindowSizeIndex() + 1) % static_cast<int>(kWindowSizes.size()));
    });
    add("设置_震动", [this] { Settings().SetRumble(!Settings().RumbleOn()); });

    engine::Object* panel = 面板.Get();
    music_ = TextAt(panel, "音乐音量/值");
    effects_ = TextAt(panel, "音效音量/值");
    display_ = TextAt(panel, "显示模式/字");
    size_ = TextAt(panel, "窗口大小/字");
    rumble_ = TextAt(panel, "手柄震动/字");
    hint_ = TextAt(panel, "提示");
    for (size_t a = 0; a < kActions; ++a)
        for (size_t d = 0; d < 2; ++d) {
            const auto action = static_cast<Action>(a);
            const auto device = static_cast<Device>(d);
            // Captures `action` and `device` by value because both are locals of the loop body,
            // while the operation runs long after it.
            add(fmt::format("设置_{}_{}", kDeviceNames[d], kActionNames[a]),
                [this, action, device] { Bind(action, device); });
            bindings_[a][d] = TextAt(panel, fmt::format("键位/{}/{}/字", kActionNames[a], kDeviceNames[d]));
        }
    Refresh();
}

void SettingsMenu::OnDestroy() {
    // The registered operations hold `this`, so they must go before the component does.
    engine::UiOperations& ops = GetWorld().System<engine::UiOperations>();
    ops.UnregisterAll(kOperations);
    for (const std::string& name : operations_) ops.Unregister(name);
    // The capture lives in `PlayerSettings`, not here, and would otherwise stay armed and swallow
    // a later key.
    Settings().CancelCapture();
}

void SettingsMenu::Open() {
    // A second run would clear `held_` and then find the buttons already disabled, leaving `Close`
    // nothing to enable.
    if (open_) return;
    open_ = true;
    held_.clear();
    if (engine::Object* rest = 界面.Get()) {
        std::vector<engine::UiButton*> buttons;
        rest->GetComponentsInChildren(buttons, true);
        // Only buttons that are enabled now are recorded, so one that was already disabled stays
        // disabled after closing.
        for (engine::UiButton* button : buttons)
            if (button->Enabled()) {
                button->SetEnabled(false);
                held_.emplace_back(button);
            }
    }
    if (engine::UiAnimator* animator = 动画.Get()) animator->PlayFromStart("设置打开");
    Refresh();
}

void SettingsMenu::Close() {
    if (!open_) return;
    open_ = false;
    Settings().CancelCapture();
    // The handles are weak because a button may be destroyed while the screen is open.
    for (const engine::Weak<engine::UiButton>& held : held_)
        if (engine::UiButton* button = held.Get()) button->SetEnabled(true);
    held_.clear();
    if (engine::UiAnimator* animator = 动画.Get()) animator->PlayFromStart("设置关闭");
}

void SettingsMenu::Bind(Action action, Device device) {
    PlayerSettings& settings = Settings();
    // The same row again cancels its wait; another row replaces it, since `BeginCapture`
    // overwrites the one capture there is.
    if (settings.Capturing(action, device))
        settings.CancelCapture();
    else
        settings.BeginCapture(action, device);
    Refresh();
}

void SettingsMenu::Update() {
    if (!open_) return;
    // A capture swallows the key it binds, Escape included, so this Escape is meant for the screen.
    if (GetWorld().Input().Down(engine::Key::Escape) && !Settings().CapturingAny()) {
        Close();
        return;
    }
    // Also catches changes made outside this screen's operations, such as a capture that has just
    // bound its key. Changes made while the screen is closed are picked up by the refresh in
    // `Open`.
    if (Settings().Revision() != shownRevision_) Refresh();
}

void SettingsMenu::Refresh() {
    const PlayerSettings& s = Settings();
    shownRevision_ = s.Revision();
    Show(music_, VolumeText(s.MusicVolume()));
    Show(effects_, VolumeText(s.EffectsVolume()));
    Show(display_, s.FullScreen() ? "全屏" : "窗口");
    const WindowSize size = kWindowSizes[static_cast<size_t>(s.WindowSizeIndex())];
    Show(size_, fmt::format("{}×{}", size.width, size.height));
    Show(rumble_, s.RumbleOn() ? "开" : "关");
    for (size_t a = 0; a < kActions; ++a) {
        const auto action = static_cast<Action>(a);
        ShowBinding(bindings_[a][0], s.Capturing(action, Device::Keyboard), engine::KeyName(s.KeyOf(action)));
        ShowBinding(bindings_[a][1], s.Capturing(action, Device::Pad), PadButtonName(s.PadOf(action)));
    }
    // The screen closes on the game's Escape, which is whatever key the pause is bound to.
    Show(hint_, s.CapturingAny() ? std::string("按下新的按键；已被占用的按键会与之互换。再点一次取消。")
                                 : fmt::format("选中键位，确认（回车、手柄 A 或点击）后按下新的按键；{} 返回。",
                                               engine::KeyName(s.KeyOf(Action::Pause))));
}

void RegisterSettingsTypes(engine::TypeRegistry& registry) {
    registry.Component<SettingsMenu>("SettingsMenu")
        .Field("动画", &SettingsMenu::动画)
        .Field("面板", &SettingsMenu::面板)
        .Field("界面", &SettingsMenu::界面);
}

}  // namespace vek::game

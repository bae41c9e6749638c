// UIManager: the subject table of 动画Play with its phase suffixes and rules, the pillars, the
// MP gauge, the joystick and its hint, and the operations it offers to buttons.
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

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using engine::Vec2;

/// A controller whose first layer holds `states`, each a one-second clip named after its state
/// unless `clips` names it otherwise.
engine::AssetRef<engine::UiAnimatorController> Controller(const std::vector<std::string>& states,
                                                          const std::vector<std::string>& clips = {}) {
    auto controller = std::make_shared<engine::UiAnimatorController>();
    controller->layers.emplace_back();
    for (size_t i = 0; i < states.size(); ++i) {
        engine::UiState state;
        state.name = states[i];
        // The two lists are matched by index, so `clips` must follow the order of `states`.
        if (i < clips.size()) state.clip.name = clips[i];
        controller->layers[0].states.push_back(state);
    }
    return engine::AssetRef<engine::UiAnimatorController>("ui/animators/test.yaml", controller);
}

// Builds a small scene by hand: a player, the game manager, and a UI manager with one animator per
// subject. Tests choose the phase through game->游戏进度, call the manager, and read the result from
// the animators or from uiEvents.
class UIManagerTest : public ::testing::Test {
protected:
    UIManagerTest() {
        // Registered before the first object is made, so no ui line is missed. Tests compare the
        // size of the list before and after a call.
        world.Events().AddListener([this](const std::string& line) {
            if (line.find(R"("ev":"ui")") != std::string::npos) uiEvents.push_back(line);
        });
        engine::World::CreationBatch batch(world);
        engine::Object& player = world.CreateObject("Player");
        player_ = &player.AddComponent<StateManager>();
        input = &player.AddComponent<InputManager>();
        // The two components point at each other, so the links can be set only once both exist.
        input->sm = player_;
        player_->input = input;
        game = &world.CreateObject("GameManager").AddComponent<GameManager>();
        game->playerState = player_;

        engine::Object& root = world.CreateObject("UI");
        ui = &root.AddComponent<UIManager>();
        // The clip names of the dash and hurt states differ from the state names (DashL plays
        // Dash_L, Hurt plays BorderHurt), so the dash test can tell a rule on clips from a rule on
        // states.
        ui->边框动画 = Animator("边框", {"Idle", "Idle2", "Idle3", "受击击飞", "DashL", "DashL2", "Hurt"},
                                {"Idle", "Idle2", "Idle3", "受击击飞", "Dash_L", "Dash_L2", "BorderHurt"});
        ui->菜单动画 = Animator("菜单", {"Idle", "玩家暂停"});
        ui->操控动画 = Animator("操控", {"Idle", "QTE开"});
        ui->QTE = Animator("QTE", {"Idle", "QTE增加提示"});
        ui->摇杆提示动画 = Animator("摇杆提示", {"Idle", "摇杆提示左"});
        // All four edges know both shake states. When a call moves only one pair, that is the
        // manager's choice and not a missing state.
        ui->上震动边框 = Animator("上", {"Idle", "上下震动", "左右震动"});
        ui->下震动边框 = Animator("下", {"Idle", "上下震动", "左右震动"});
        ui->左震动边框 = Animator("左", {"Idle", "上下震动", "左右震动"});
        ui->右震动边框 = Animator("右", {"Idle", "上下震动", "左右震动"});
        ui->成就动画 = Animator("成就", {"Idle", "彩蛋展开", "彩蛋退出"});
        engine::Object& gauge = world.CreateObject("QTEUI", &root.GetTransform());
        ui->QTEUI = &gauge.AddComponent<engine::RectTransform>();
        // Only the left list is filled; the right one stays empty for the pillar test.
        for (int i = 0; i < 2; ++i) ui->阶段1左立柱列表.push_back(&world.CreateObject("左" + std::to_string(i)));
        engine::Object& knob = world.CreateObject("蘑菇头", &root.GetTransform());
        knob_ = &knob.AddComponent<engine::RectTransform>();
        joystick = &world.CreateObject("摇杆").AddComponent<engine::FixedJoystick>();
        joystick->center = {150, 150};
        joystick->radius = 90;
        joystick->knob = knob_;
        // A full push moves the knob this many units, so a push of -0.6 puts it at -0.6 * 90 =
        // -54, past the hint's limit of 50.
        joystick->knobTravel = 90;
        ui->摇杆 = joystick;
        tip = &world.CreateObject("摇杆tip").AddComponent<摇杆tip>();
        // The hint reads the same knob that the joystick moves; this shared object is how a push
        // reaches the hint.
        tip->蘑菇头 = knob_;
        ui->摇杆提示组件 = tip;
    }
    // Each animator gets an object and a controller of its own, so playing one cannot change the
    // states of another.
    engine::UiAnimator* Animator(const std::string& name, const std::vector<std::string>& states,
                                 const std::vector<std::string>& clips = {}) {
        auto& animator = world.CreateObject(name).AddComponent<engine::UiAnimator>();
        animator.controller = Controller(states, clips);
        return &animator;
    }
    // Read straight after a play call with no world step between, so the change of state must show
    // at once.
    std::string_view Border() const { return ui->边框动画->CurrentState(); }

    // The pointers below refer to components made in this world. A test that destroys one must not
    // use its pointer afterwards.
    engine::World world;
    UIManager* ui;
    GameManager* game;
    InputManager* input;
    StateManager* player_;
    engine::FixedJoystick* joystick;
    摇杆tip* tip;
    engine::RectTransform* knob_;
    std::vector<std::string> uiEvents;
};

TEST_F(UIManagerTest, ClaimsTheServiceAndStartsWithAnEmptyGauge) {
    EXPECT_EQ(UIManager::Instance(world), ui);
    auto& second = world.CreateObject("UI2").AddComponent<UIManager>();
    EXPECT_EQ(UIManager::Instance(world), ui) << "a second claims nothing";
    (void)second;
    // A size other than zero before the step, so the zero read after it must have been set during
    // the step and cannot be the default.
    ui->QTEUI->sizeDelta = {5, 5};
    world.Step(0.02);
    EXPECT_EQ(ui->QTEUI->sizeDelta, Vec2(0, 0));
    ui->SetQTEUISize({40, 40});
    EXPECT_EQ(ui->QTEUI->sizeDelta, Vec2(40, 40));
}

TEST_F(UIManagerTest, BorderStatesTakeThePhaseSuffix) {
    // The same request, "Idle", is made in each phase: 阶段4 turns it into Idle2 and 阶段5 into Idle3,
    // while 阶段1 and the main menu leave the name bare.
    const std::pair<LevelState, const char*> cases[] = {{LevelState::阶段1, "Idle"},
                                                        {LevelState::阶段4, "Idle2"},
                                                        {LevelState::阶段5, "Idle3"},
                                                        {LevelState::主菜单, "Idle"}};
    for (const auto& [phase, expected] : cases) {
        // The manager looks the phase up at the time of the call, so setting the field is enough
        // and no step is needed.
        game->游戏进度 = phase;
        ui->动画Play("边框", "受击击飞");
        ui->动画Play("边框", "Idle");
        EXPECT_EQ(Border(), expected) << static_cast<int>(phase);
    }
}

TEST_F(UIManagerTest, ADashBorderPlaysOnlyOverAnIdleOrDashClip) {
    game->游戏进度 = LevelState::阶段1;
    ui->动画Play("边框", "Hurt");
    ui->动画Play("边框", "DashL");
    EXPECT_EQ(Border(), "Hurt") << "the clip BorderHurt is neither Idle nor Dash";
    // The rule does not hold back Idle, which makes it the way out of Hurt before the next dash is
    // tried.
    ui->动画Play("边框", "Idle");
    ui->动画Play("边框", "DashL");
    EXPECT_EQ(Border(), "DashL");
    ui->动画Play("边框", "DashL");
    EXPECT_EQ(Border(), "DashL") << "over its own Dash clip";
    // The running clip is still Dash_L, which lets a dash through, while the phase turns the
    // request into DashL2.
    game->游戏进度 = LevelState::阶段4;
    ui->动画Play("边框", "DashL");
    EXPECT_EQ(Border(), "DashL2") << "the rule reads the suffixed name";
}

TEST_F(UIManagerTest, ControlsClearThePlayersTapsBeforeTheyAnimate) {
    // All three taps start as true, so the combined check below fails if even one is left
    // standing.
    input->PhoneAttackA = input->PhoneAttackB = input->PhoneDash = true;
    ui->动画Play("操控", "QTE开");
    EXPECT_FALSE(input->PhoneAttackA || input->PhoneAttackB || input->PhoneDash);
    EXPECT_EQ(ui->操控动画->CurrentState(), "QTE开");
}

TEST_F(UIManagerTest, SubjectsReachTheirAnimatorsAndOthersNothing) {
    world.Step(0.02);  // every animator in its default state
    ui->动画Play("菜单", "玩家暂停");
    ui->动画Play("QTE", "QTE增加提示");
    // One subject stands for four animators and the state name picks the pair: 上下震动 leaves the
    // left edge Idle, 左右震动 moves it.
    ui->动画Play("震动", "上下震动");
    EXPECT_EQ(ui->菜单动画->CurrentState(), "玩家暂停");
    EXPECT_EQ(ui->QTE->CurrentState(), "QTE增加提示");
    EXPECT_EQ(ui->上震动边框->CurrentState(), "上下震动");
    EXPECT_EQ(ui->下震动边框->CurrentState(), "上下震动");
    EXPECT_EQ(ui->左震动边框->CurrentState(), "Idle");
    ui->动画Play("震动", "左右震动");
    EXPECT_EQ(ui->左震动边框->CurrentState(), "左右震动");
    EXPECT_EQ(ui->右震动边框->CurrentState(), "左右震动");
    // CurrentState reads the same whether a state restarts or merely goes on, so restarts are
    // counted by the ui events instead.
    const size_t before = uiEvents.size();
    ui->动画Play("菜单", "玩家暂停");
    EXPECT_EQ(uiEvents.size(), before + 1) << "played from the start again";
    // The first call enters the state and logs one line; the second finds it running and logs
    // none. Two calls thus add one line, giving before + 2 in all.
    ui->动画Play("摇杆提示", "摇杆提示左");
    ui->动画Play("摇杆提示", "摇杆提示左");
    EXPECT_EQ(uiEvents.size(), before + 2) << "the hint plays without restart";
    // The state exists in the menu's controller, so only the unknown subject can be the reason
    // that nothing plays.
    ui->动画Play("没有", "玩家暂停");
    EXPECT_EQ(uiEvents.size(), before + 2);
}

TEST_F(UIManagerTest, AQteGainBurstsDarkAndInPhaseFiveLight) {
    auto burst = [this](const char* name) {
        auto& system = world.CreateObject(name).AddComponent<engine::ParticleSystem>();
        // Without this an emission could come from the system's own start rather than from the
        // manager.
        system.playOnAwake = false;
        return &system;
    };
    engine::ParticleSystem* dark = burst("黑");
    engine::ParticleSystem* light = burst("白");
    ui->QTE增加特效黑 = dark;
    ui->QTE增加特效白 = light;
    const std::pair<LevelState, engine::ParticleSystem*> cases[] = {
        {LevelState::阶段2, dark}, {LevelState::阶段4, dark}, {LevelState::阶段5, light}};
    for (const auto& [phase, expected] : cases) {
        // Both are stopped for each phase, or a burst left from the round before would count in
        // this one.
        dark->Stop(true, true);
        light->Stop(true, true);
        game->游戏进度 = phase;
        ui->动画Play("QTE", "Idle");
        EXPECT_FALSE(dark->IsEmitting() || light->IsEmitting()) << "only the gain hint bursts";
        ui->动画Play("QTE", "QTE增加提示");
        EXPECT_TRUE(expected->IsEmitting()) << static_cast<int>(phase);
        EXPECT_FALSE((expected == dark ? light : dark)->IsEmitting()) << static_cast<int>(phase);
    }
}

TEST_F(UIManagerTest, TheTitleScreenMarksTheEggsFoundSoFar) {
    auto mark = [this](const std::string& name) { return &world.CreateObject(name); };
    engine::Object* entry = mark("成就提示菜单");
    // Index i stands for the egg cd(i + 1) in both arrays.
    engine::Object* found[] = {mark("主界面cd1开"), mark("主界面cd2开"), mark("主界面cd3开")};
    engine::Object* missing[] = {mark("主界面cd1关"), mark("主界面cd2关"), mark("主界面cd3关")};
    ui->成就提示菜单 = entry;
    ui->主界面cd1开 = found[0], ui->主界面cd2开 = found[1], ui->主界面cd3开 = found[2];
    ui->主界面cd1关 = missing[0], ui->主界面cd2关 = missing[1], ui->主界面cd3关 = missing[2];

    ui->成就提示();
    EXPECT_FALSE(entry->ActiveSelf()) << "no egg found: no entry";
    // The keys count from 1 and the arrays from 0, so cd2 is index 1: its 开 mark shows and its 关
    // mark hides, and the other two eggs show the reverse.
    world.System<engine::Prefs>().SetInt("cd2", 1);
    ui->成就提示();
    EXPECT_TRUE(entry->ActiveSelf());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i]->ActiveSelf(), i == 1) << i;
        EXPECT_EQ(missing[i]->ActiveSelf(), i != 1) << i;
    }
}

TEST_F(UIManagerTest, PillarsStepThroughTheirStagesAndStayOnTheLast) {
    // One digit per stage in list order, '1' for an active one: "01" means that only the second
    // stage shows.
    auto shown = [&] {
        std::string s;
        for (auto& stage : ui->阶段1左立柱列表) s += stage->ActiveSelf() ? '1' : '0';
        return s;
    };
    // Three calls for two stages. The first shows stage 0, the second stage 1, and the third must
    // stay there instead of running past the end.
    const char* expected[] = {"10", "01", "01"};
    for (const char* e : expected) {
        ui->立柱切换(true);
        EXPECT_EQ(shown(), e);
    }
    EXPECT_EQ(ui->阶段1左立柱列表index, 1);
    // With no stage to show, the call must leave the index at 0.
    ui->立柱切换(false);  // an empty list
    EXPECT_EQ(ui->阶段1右立柱列表index, 0);
}

TEST_F(UIManagerTest, Level5PillarsCloseInByStepsUntilTheLeftRowIsNear) {
    engine::Object& left = world.CreateObject("左立柱");
    engine::Object& right = world.CreateObject("右立柱");
    ui->左立柱父物体 = &left.AddComponent<engine::RectTransform>();
    ui->右立柱父物体 = &right.AddComponent<engine::RectTransform>();
    ui->左立柱父物体->anchoredPosition = {-200, 30};
    ui->右立柱父物体->anchoredPosition = {200, 30};
    // Each call moves both rows 72 units towards the middle: -200, -128, -56, 16. The limit is
    // tested before the step, so the row still moves from -56 and crosses the middle; at 16 the
    // fourth call changes nothing.
    const float lefts[] = {-128, -56, 16, 16};
    for (float x : lefts) {
        ui->Level5立柱缩小();
        EXPECT_FLOAT_EQ(ui->左立柱父物体->anchoredPosition.x, x);
        EXPECT_FLOAT_EQ(ui->右立柱父物体->anchoredPosition.x, -x);
        // The starting height of 30 is dropped by the first call.
        EXPECT_FLOAT_EQ(ui->左立柱父物体->anchoredPosition.y, 0);
    }
}

TEST_F(UIManagerTest, TheLeftHintTurnsIdleOncePushedAndBackWhenReleased) {
    tip->dir = Dir::左;
    world.Step(0.02);
    EXPECT_EQ(ui->摇杆提示动画->CurrentState(), "摇杆提示左");
    joystick->HoldAt({-0.6f, 0});  // the knob at -54 units
    // Two steps, so the result does not hang on which of joystick and hint updates first: the knob
    // moves in one, and the hint has seen it by the end of the next.
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_FLOAT_EQ(knob_->anchoredPosition.x, -54.0f);
    EXPECT_EQ(ui->摇杆提示动画->CurrentState(), "Idle");
    // The reset must also end the hold made by HoldAt, or the following steps would push the knob
    // back to -54.
    ui->rest摇杆();
    EXPECT_EQ(joystick->Direction(), Vec2(0, 0));
    world.Step(0.02);
    world.Step(0.02);
    EXPECT_EQ(ui->摇杆提示动画->CurrentState(), "摇杆提示左");
    EXPECT_TRUE(ui->Set摇杆提示Dir(Dir::none));
    world.Step(0.02);
    EXPECT_EQ(ui->摇杆提示动画->CurrentState(), "Idle");
}

TEST_F(UIManagerTest, HintStatesFollowTheTable) {
    struct Case {
        Dir dir;
        Vec2 knob;
        const char* state;
    };
    // The limit of 50 units is inclusive and measured along the hinted direction: 49 keeps the
    // hint and 50 turns it Idle. Left runs along the negative axis, hence -49 and -50.
    const Case cases[] = {{Dir::上, {0, 49}, "摇杆提示上"},  {Dir::上, {0, 50}, "Idle"},
                          {Dir::右, {49, 0}, "摇杆提示右"},  {Dir::右, {50, 0}, "Idle"},
                          {Dir::左, {-49, 0}, "摇杆提示左"}, {Dir::左, {-50, 0}, "Idle"},
                          {Dir::none, {0, 0}, "Idle"}};
    // StateFor is static and takes both inputs as arguments, so the table needs neither a scene
    // nor a step.
    for (const Case& c : cases) EXPECT_EQ(摇杆tip::StateFor(c.dir, c.knob), c.state) << c.knob.x << "," << c.knob.y;
}

TEST_F(UIManagerTest, ThePhase1FrameSwitchesItsFourRenderers) {
    std::vector<engine::MeshRenderer*> renderers;
    // Loops over the addresses of the fields, so the assignment fills the manager's own fields,
    // while `renderers` keeps the same objects for the checks.
    for (auto* field : {&ui->阶段1上边框new, &ui->阶段1下边框new, &ui->阶段1左边框new, &ui->阶段1右边框new}) {
        renderers.push_back(&world.CreateObject("边框").AddComponent<engine::MeshRenderer>());
        *field = renderers.back();
    }
    // Off comes first, so the later check for on proves that the call itself switched them.
    ui->阶段1边框(false);
    for (auto* r : renderers) EXPECT_FALSE(r->Enabled());
    ui->阶段1边框(true);
    for (auto* r : renderers) EXPECT_TRUE(r->Enabled());
}

TEST_F(UIManagerTest, ButtonsReachItsOperationsByName) {
    engine::Object& entry = world.CreateObject("进入");
    entry.AddComponent<engine::UiButton>().operation = "进入彩蛋";
    world.Step(0.02);
    EXPECT_TRUE(world.System<engine::UiOperations>().Click("进入彩蛋"));
    EXPECT_EQ(ui->成就动画->CurrentState(), "彩蛋展开");
    // The button stays alive and only the manager goes. Run asks by name, so false shows that the
    // name itself has been withdrawn.
    world.Destroy(ui->GetObject());
    world.Step(0.02);
    EXPECT_FALSE(world.System<engine::UiOperations>().Run("进入彩蛋")) << "gone with the manager";
}

}  // namespace
}  // namespace vek::game

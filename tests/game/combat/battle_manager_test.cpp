/*
 * Plays real attacks in a small world and checks what each contact does to the target, the
 * attacker, the camera and the clock. Most tests set up the boss's clip and the player's armour,
 * start the swing and step frames, so that the blow arrives through the weapon volume as it would
 * in play. Others call ChangeHurt, StopFrame or countDown directly to isolate one stage. Results
 * are read from the recorded hit lines and time scales and from the state of the actors. Clip
 * settings have to be in place before the attack starts, because its behaviours copy them then.
 */
#include "game/combat/battle_manager.h"

#include "combat_world.h"

#include "engine/bt/behavior_tree.h"
#include "engine/camera/camera_impulse.h"
#include "game/camera/camera_manager.h"
#include "game/markers/timeline_marker_info.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using test::CombatWorld;
using test::Fighter;

// Builds the expected end of a recorded hit line: Hit("hurt", "Hurt_Back") ends in
// "outcome":"hurt","reaction":"Hurt_Back"}. The closing brace is part of the comparison, so an
// event that carries a reaction does not match an expectation without one.
std::string Hit(const char* outcome, const char* reaction = nullptr) {
    std::string line = std::string("\"attacker\":\"B\",\"target\":\"P\",\"outcome\":\"") + outcome + "\"";
    if (reaction) line += std::string(",\"reaction\":\"") + reaction + "\"";
    return line + "}";
}

// The boss "B" (z = -2) swings at the player "P" (z = 0), who stands in a looping "Guard" within
// its reach: the attack "A1" opens one window from 0.05 to 0.4 s.
struct Duel {
    // Has to stay the first member: the initialisers of p, b and attack below all use it, and
    // members are initialised in declaration order.
    CombatWorld w;
    Fighter p = w.AddFighter("P", CharacterType::Play, CampType::Friendly, 0.0f);
    Fighter b = w.AddFighter("B", CharacterType::Enemy, CampType::Enemy, -2.0f);
    // Refers to the settings of the single clip, so a test can edit them in place between
    // construction and Swing().
    AttackClip& attack = *w.AddAttack(b, "A1", 0.6f, {{0.05, 0.4}})[0];

    // The level phase goes in at construction, since it decides what an invincible player gets out
    // of a contact. Guard is only added here, not played: a test that does not play it finds P in
    // "Idle".
    explicit Duel(LevelState progress = LevelState::阶段3) : w(progress) {
        w.f.AddSkill(p, "Guard", 1.0f, true);
        w.game.playerState = p.sm;
        w.game.enemyState = b.sm;
        attack.damageAnim = HurtAnim::Hurt_Back;
        w.Activate();
        w.Frames(1);
    }
    void Swing() { b.am->Play("A1", false); }
};

// Each row sets one combination of camp, armour, damage, lists, actor type and phase, and states
// everything the contact may leave behind. The rows also fix the order of the rules: damage is
// compared with armour before the lists are looked at, and the white list comes before the black
// one.
TEST(BattleManager, TheFirstMatchingRowOfTheTableDecidesEachContact) {
    using D = DamageLevel;
    using A = SuperArmorValue;
    // Matches the skill P plays in nearly all rows, so putting it in a list makes that list apply.
    const std::vector<std::string> guard{"Guard"};
    const std::vector<std::string> none;
    struct Case {
        const char* name;
        bool sameSide;
        A armour;
        D damage;
        std::vector<std::string> white, black;
        CharacterType type;
        LevelState progress;
        const char* state;  // the target's skill when the blow lands
        bool reenter;       // the volume leaves and enters again within the window
        std::vector<std::string> hits;
        // Whether the attacker's weapon still remembers P at the end. A recorded target is not hit
        // again in the same window.
        bool recorded;
        float mp;
        // Time scales set during the run. A slow-motion row expects only 0.5: the return to 1
        // comes after 0.3 game seconds, which is 0.6 s of real time at half speed, while the row
        // runs for 16 frames, about 0.27 s.
        std::vector<double> timescales;
    } cases[] = {
        {"same side, no armour: nothing at all",
         true,
         A::none,
         D::level_3,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {},
         false,
         0,
         {}},
        {"armour equal to the damage hurts",
         false,
         A::level_3,
         D::level_3,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("hurt", "Hurt_Back")},
         true,
         0,
         {}},
        {"armour above the damage absorbs",
         false,
         A::level_3,
         D::level_2,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("absorb")},
         true,
         0,
         {}},
        {"a second contact in the same window stops",
         false,
         A::level_3,
         D::level_2,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         true,
         {Hit("absorb")},
         true,
         0,
         {}},
        {"white list: ignored, not recorded, so the window hits again",
         false,
         A::level_3,
         D::level_2,
         guard,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         true,
         {Hit("ignore"), Hit("ignore")},
         false,
         0,
         {}},
        {"black list: hurt despite the armour",
         false,
         A::level_3,
         D::level_2,
         none,
         guard,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("hurt", "Hurt_Back")},
         true,
         0,
         {}},
        {"on both lists the white list wins",
         false,
         A::level_3,
         D::level_2,
         guard,
         guard,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("ignore")},
         false,
         0,
         {}},
        {"the lists do not matter when the damage reaches the armour",
         false,
         A::level_2,
         D::level_2,
         guard,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("hurt", "Hurt_Back")},
         true,
         0,
         {}},
        {"invincible player in phase 1: absorbed, no MP",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段1,
         "Guard",
         false,
         {Hit("absorb")},
         true,
         0,
         {}},
        {"invincible player in phase 3: dodge, slow motion, 2 MP",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("dodge")},
         true,
         2,
         {0.5}},
        {"invincible player in phase 2: dodge without slow motion",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段2,
         "Guard",
         false,
         {Hit("dodge")},
         true,
         2,
         {}},
        {"invincible player in phase 5: dodge without slow motion, 3 MP",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段5,
         "Guard",
         false,
         {Hit("dodge")},
         true,
         3,
         {}},
        {"invincible player already hurt: absorbed",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Hurt_Left",
         false,
         {Hit("absorb")},
         true,
         0,
         {}},
        {"invincible enemy: absorbed",
         false,
         A::Invincible,
         D::level_5,
         none,
         none,
         CharacterType::Enemy,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("absorb")},
         true,
         0,
         {}},
        {"special invincible damage meets invincible armour: hurt",
         false,
         A::Invincible,
         D::SpecialInvincible,
         none,
         none,
         CharacterType::Play,
         LevelState::阶段3,
         "Guard",
         false,
         {Hit("hurt", "Hurt_Back")},
         true,
         0,
         {}},
    };
    // A fresh Duel for each row keeps hits, MP and time scales from leaking into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel d(c.progress);
        // Duel always builds P as a friendly player character, so rows about enemies or allies
        // change it afterwards.
        d.p.sm->Type = c.type;
        if (c.sameSide) d.p.sm->Camp = CampType::Enemy;
        d.attack.damageLevel = c.damage;
        d.attack.白名单 = c.white;
        d.attack.黑名单 = c.black;
        d.p.am->Play(c.state, true);
        d.p.sm->superArmorValue = c.armour;
        d.Swing();
        // Eight frames are about 0.13 s, well past the opening at 0.05 s, so the first contact has
        // happened by now.
        d.w.Frames(8);
        if (c.reenter) {
            // Switching the sword off for two frames takes the volume out of P and back in without
            // opening a new window. The weapon's record is therefore kept: the absorbed row stays
            // at one hit, while the white-listed row, which recorded nothing, reports a second.
            d.b.sword->SetActive(false);
            d.w.Frames(2);
            d.b.sword->SetActive(true);
        }
        d.w.Frames(8);  // still inside the window
        EXPECT_EQ(d.w.hits, c.hits);
        EXPECT_EQ(d.b.wm->HasAttackTarget(*d.p.sm), c.recorded);
        EXPECT_FLOAT_EQ(d.p.sm->NowMP, c.mp);
        EXPECT_EQ(d.w.timescales, c.timescales);
        EXPECT_EQ(d.b.bm->EnemySM.Get(), nullptr) << "the attacker heard no contact of its own";
        // Expected in every row, even the same-side one that reports no hit: the target's manager
        // notes who touched it before any rule turns the contact away.
        EXPECT_EQ(d.p.bm->EnemySM.Get(), d.b.sm);
    }
}

/// A marker of the attacker's "Hit Track" that reports when it runs.
struct ProbeMarker : TimelineMarkerInfo {
    int id = 0;
    // Called with this marker's id. The call operator of std::function is const, which lets the
    // const Excute report through it.
    std::function<void(int)> ran;
    void Excute(engine::Transform&, StateManager*) const override { ran(id); }
};

// Probe markers take a sample of the world at the moment they run, which shows the order of the
// steps: report the hit, record the target, run the markers, shake the camera. Checking only the
// final state could not tell these orders apart.
TEST(BattleManager, TheCommonTailRecordsThenRunsTheOnHitMarkersThenShakesTheCamera) {
    Duel d;
    auto& shakeObject = d.w.f.world.CreateObject("Shake");
    auto& source = shakeObject.AddComponent<engine::CameraImpulseSource>();
    auto& camera = d.w.f.world.CreateObject("CameraManager").AddComponent<CameraManager>();
    camera.Default = &source;
    d.attack.damageLevel = DamageLevel::level_1;
    d.attack.ShakeTime = 0.35f;
    d.attack.velocity = {0.0f, 0.5f, 0.0f};
    d.p.sm->superArmorValue = SuperArmorValue::level_3;  // absorbed: the tail alone

    // Two tracks named "Hit Track" deliver all their markers, in track order; another name none.
    struct Seen {
        int id;
        bool recorded;
        // The impulse source's duration when the marker ran: 0.2 as long as the shake has not yet
        // written the attack's 0.35 into it.
        float shakeTime;
        size_t hitEvents;
    };
    std::vector<Seen> seen;
    // The tracks are added to the sequence asset itself, and before Swing(), so the run that
    // follows already has them.
    engine::SequenceAsset& a1 = *d.b.am->MySkill["A1"]->myTimeLine.GetMutable();
    int next = 1;
    for (const char* name : {"Hit Track", "Other Track", "Hit Track"}) {
        auto track = std::make_unique<engine::MarkerTrack>();
        track->name = name;
        for (int i = 0; i < 2; ++i) {
            auto marker = std::make_unique<ProbeMarker>();
            // The first "Hit Track" gets ids 1 and 2 and the second one 3 and 4, so the ids seen
            // must be exactly 1 to 4 in order. A 99 would mean that a track of another name was
            // delivered too.
            marker->id = std::string(name) == "Hit Track" ? next++ : 99;
            // A1 lasts 0.6 s, so a marker at 5 s can run only because a contact delivered it.
            marker->time = 5.0;  // never reached by the play head
            marker->ran = [&](int id) {
                seen.push_back(
                    {id, d.b.wm->HasAttackTarget(*d.p.sm), source.impulseDefinition.duration, d.w.hits.size()});
            };
            track->markers.push_back(std::move(marker));
        }
        a1.tracks.push_back(std::move(track));
    }

    d.Swing();
    d.w.Frames(10);
    ASSERT_EQ(seen.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(seen[i].id, i + 1);
        EXPECT_TRUE(seen[i].recorded) << "the target is recorded before the markers run";
        EXPECT_FLOAT_EQ(seen[i].shakeTime, 0.2f) << "the camera shakes after the markers";
        EXPECT_EQ(seen[i].hitEvents, 1u) << "the hit is reported before its tail";
    }
    // After the contact the source holds the attack's own duration and velocity, so the shake did
    // happen, only later than the markers.
    EXPECT_FLOAT_EQ(source.impulseDefinition.duration, 0.35f);
    EXPECT_EQ(source.defaultVelocity, engine::Vec3(0.0f, 0.5f, 0.0f));
}

// Calls ChangeHurt without a physical contact. A Bullet answers with Hurt_Left whatever the weapon
// asks for. Heavily, and a value outside the enum, play nothing on an enemy and return an empty
// name.
TEST(BattleManager, AHurtTurnsTheTargetAndPlaysTheReactionTheWeaponAsksFor) {
    struct Case {
        HurtAnim reaction;
        CharacterType type;
        const char* state;  // "" when none plays
    } cases[] = {
        {HurtAnim::Hurt_Back, CharacterType::Enemy, "Hurt_Back"},
        {HurtAnim::Hurt_Left, CharacterType::Enemy, "Hurt_Left"},
        {HurtAnim::Hurt_Right, CharacterType::Enemy, "Hurt_Right"},
        {HurtAnim::Hurt_Down, CharacterType::Enemy, "Hurt_Down"},
        {HurtAnim::Hurt_Fly, CharacterType::Enemy, "Hurt_Fly"},
        {HurtAnim::Hurt_Stun, CharacterType::Enemy, "Hurt_Stun"},
        {HurtAnim::Hurt_Up, CharacterType::Enemy, "Hurt_Up"},
        {HurtAnim::Heavily, CharacterType::Enemy, ""},
        {static_cast<HurtAnim>(42), CharacterType::Enemy, ""},
        {HurtAnim::Heavily, CharacterType::Bullet, "Hurt_Left"},
        {HurtAnim::Hurt_Up, CharacterType::Bullet, "Hurt_Left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.reaction));
        CombatWorld w;
        Fighter t = w.AddFighter("T", c.type, CampType::Enemy, 0.0f);
        Fighter a = w.AddFighter("A", CharacterType::Play, CampType::Friendly, 0.0f);
        // The attacker stands on the target's +x side, so a target that turned to it has the
        // forward vector (1, 0, 0).
        a.object->GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
        w.Activate();
        w.Frames(1);
        a.wm->hurtAnim = c.reaction;
        EXPECT_EQ(t.bm->ChangeHurt(*a.sm), c.state);
        // Without a reaction the target stays in the "Idle" it was in. The turn checked below is
        // still expected, so it does not depend on a reaction being played.
        EXPECT_EQ(t.sm->currentState, *c.state ? c.state : "Idle");
        const engine::Vec3 forward = t.object->GetTransform().Forward();
        EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
        EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    }
}

// Predicts each side from a copy of the world's generator, so the test depends on the drawing rule
// and not on particular random values.
TEST(BattleManager, LeftOrRightIsDrawnFromTheWorldsSeededRandom) {
    CombatWorld w;
    Fighter t = w.AddFighter("T", CharacterType::Enemy, CampType::Enemy, 0.0f);
    Fighter a = w.AddFighter("A", CharacterType::Play, CampType::Friendly, -2.0f);
    w.Activate();
    w.Frames(1);
    a.wm->hurtAnim = HurtAnim::Hurt_LOrR;
    // A copy, not a reference: drawing from it leaves the world's generator where it was. Both
    // stay in step only while ChangeHurt takes exactly one value per call and nothing else draws;
    // no frame is stepped in the loop for that reason.
    engine::Random expected = w.f.world.GetRandom();  // the same draws from here on
    int left = 0;
    for (int i = 0; i < 16; ++i) {
        const char* want = expected.Value() > 0.5f ? "Hurt_Left" : "Hurt_Right";
        left += std::string(want) == "Hurt_Left";
        EXPECT_EQ(t.bm->ChangeHurt(*a.sm), want);
    }
    // Both sides have to occur in the 16 draws, otherwise a rule that always picked one side could
    // pass.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 16);
}

// The tree goes off with the hurt and comes back when the reaction ends. With Heavily there is no
// reaction to end, so the enemy's tree stays off. A player character's tree is not touched at all.
TEST(BattleManager, TheTargetsTreeIsOffForTheWholeReactionAndBackOnWhenItEnds) {
    struct Case {
        const char* name;
        CharacterType type;
        HurtAnim reaction;
        bool onDuring, onAfter;
    } cases[] = {
        {"enemy with a reaction", CharacterType::Enemy, HurtAnim::Hurt_Back, false, true},
        {"enemy without a reaction: nothing switches it back", CharacterType::Enemy, HurtAnim::Heavily, false, false},
        {"the player character's tree keeps running", CharacterType::Play, HurtAnim::Hurt_Back, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Duel d;
        d.p.sm->Type = c.type;
        auto& tree = d.p.object->AddComponent<engine::BehaviorTree>();
        d.p.sm->behaviorTree = &tree;
        d.attack.damageAnim = c.reaction;
        // High enough to hurt P, whose armour is left as the fighter was built.
        d.attack.damageLevel = DamageLevel::level_5;
        d.Swing();
        // Ten frames are about 0.17 s: the blow has landed soon after 0.05 s and the 0.5 s
        // reaction is still playing. The 40 frames further down bring the total to about 0.83 s,
        // beyond its end.
        d.w.Frames(10);
        ASSERT_EQ(d.w.hits.size(), 1u);
        EXPECT_EQ(d.p.sm->currentState, c.reaction == HurtAnim::Heavily ? "Idle" : "Hurt_Back");
        EXPECT_EQ(tree.Enabled(), c.onDuring);
        EXPECT_FALSE(d.p.sm->AIOFF) << "no hit-stop frames: released at once";
        d.w.Frames(40);  // the 0.5 s reaction has ended
        EXPECT_EQ(d.p.sm->currentState, "Idle");
        EXPECT_EQ(tree.Enabled(), c.onAfter);
    }
}

// ---- Hit-stop --------------------------------------------------------------------------------

// An enemy settled in its looping "Idle", moving and playing at double speed.
struct Frozen {
    CombatWorld w;
    Fighter a = w.AddFighter("E", CharacterType::Enemy, CampType::Enemy, 0.0f);

    Frozen() {
        w.Activate();
        w.Frames(3);
        // Velocity and speed are given values a freeze must change: a body at rest could not show
        // that it was stopped, and a speed of 1 could not show that the release resets it.
        a.rigid->SetVelocity({1.0f, 0.0f, 0.0f});
        a.animancer->SetSpeedAll(2.0f);
    }
    float Time() { return a.animancer->CurrentState().Time(); }
    /// Steps frames until the animation advances again; returns how many did not advance.
    int FramesFrozen() {
        // For a stop of 4 the time stands still for four frames and moves in the fifth, which
        // breaks the loop with 4. The limit of 20 ends the loop for an actor that is never
        // released, and the comparison then fails.
        int frozen = 0;
        for (float t = Time(); frozen < 20; ++frozen) {
            w.Frames(1);
            if (Time() != t) break;
        }
        return frozen;
    }
};

// Counts of zero and below freeze nothing, yet they still clear the velocity and put the speed
// back to 1.
TEST(BattleManager, HitStopFreezesTheActorForTheGivenNumberOfRenderedFrames) {
    for (int frames : {-1, 0, 1, 4}) {
        SCOPED_TRACE(frames);
        Frozen f;
        f.a.bm->StopFrame(frames);
        // Expected for every count, including -1 and 0, where none of the freeze flags are set.
        EXPECT_EQ(f.a.rigid->Velocity(), engine::Vec3(0.0f));
        EXPECT_EQ(f.a.sm->StopF, frames > 0);
        EXPECT_EQ(f.a.sm->AIOFF, frames > 0);
        EXPECT_EQ(f.a.pd->IsFrozen(), frames > 0);
        EXPECT_EQ(f.FramesFrozen(), std::max(frames, 0));
        EXPECT_FALSE(f.a.sm->StopF);
        EXPECT_FALSE(f.a.sm->AIOFF);
        EXPECT_FALSE(f.a.pd->IsFrozen());
        EXPECT_EQ(f.a.animancer->CurrentState().Speed(), 1.0f) << "released at speed 1 whatever it was";
    }
}

// The second stop is asked for after one frame and lasts two, so the actor is free after three
// frames in all, not after the six of the first.
TEST(BattleManager, OverlappingHitStopsEndWhenTheShorterCountEnds) {
    Frozen f;
    f.a.bm->StopFrame(6);
    f.w.Frames(1);
    f.a.bm->StopFrame(2);
    EXPECT_EQ(f.FramesFrozen(), 2);  // frames 2 and 3; the first freeze's own end changes nothing
    // Runs on to nine frames in all, past the sixth, where the first stop would have ended, to
    // show that its late end neither freezes nor stops the actor.
    f.w.Frames(5);
    EXPECT_FALSE(f.a.sm->StopF);
    EXPECT_TRUE(f.a.pd->IsPlaying());
}

// The attacker stops for MyStopFrame and the target for EnemyStopFrame, each released on its own
// count.
TEST(BattleManager, AHurtFreezesBothActorsForTheirOwnFrames) {
    Duel d;
    d.attack.damageLevel = DamageLevel::level_5;
    d.attack.MyStopFrame = 2;
    d.attack.EnemyStopFrame = 5;
    d.Swing();
    // Bounds the wait: if no blow lands within about 20 frames the loop gives up and the assertion
    // below reports it.
    int frames = 0;
    while (d.w.hits.empty() && frames++ < 20) d.w.Frames(1);
    ASSERT_EQ(d.w.hits, std::vector<std::string>{Hit("hurt", "Hurt_Back")});
    ASSERT_EQ(d.p.sm->currentState, "Hurt_Back");
    // The frame in which the blow landed is the first frozen one: (attacker, target) after it
    // and after each of the next five.
    std::vector<std::pair<bool, bool>> frozen;
    for (int i = 0; i < 6; ++i) {
        // The first sample is taken without stepping, because the frame that landed the blow has
        // already run.
        if (i > 0) d.w.Frames(1);
        frozen.emplace_back(d.b.sm->StopF, d.p.sm->StopF);
        if (d.p.sm->StopF) {
            EXPECT_EQ(d.p.animancer->CurrentState().Time(), 0.0f) << "the reaction waits at its start";
        }
    }
    // A flag clears during the last frame of its count, so a stop of N frames shows N - 1 samples
    // of true: one for the attacker's 2, four for the target's 5.
    const std::vector<std::pair<bool, bool>> expected{{true, true},  {false, true},  {false, true},
                                                      {false, true}, {false, false}, {false, false}};
    EXPECT_EQ(frozen, expected);
}

// ---- Slow motion -----------------------------------------------------------------------------

TEST(BattleManager, SlowMotionRestoresNormalSpeedUnlessTheScaleFellMeanwhile) {
    // The restore happens only if the scale is still high enough when the countdown ends: 0.25
    // goes back to 1, 0.1 does not. A scale of 0 stops the game clock, so that countdown cannot
    // run out.
    struct Case {
        const char* name;
        float meanwhile;  // set after 0.1 s of real time; < 0: nothing
        std::vector<double> timescales;
    } cases[] = {
        {"alone", -1.0f, {0.5, 1.0}},
        {"paused meanwhile: stays frozen", 0.0f, {0.5, 0.0}},
        {"slowed to 0.1 meanwhile: left alone", 0.1f, {0.5, 0.1}},
        {"changed to 0.25 meanwhile: restored", 0.25f, {0.5, 0.25, 1.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CombatWorld w;
        engine::Time& time = w.f.world.GetTime();
        // The first step of the countdown runs at once: the scale is already 0.5 before any frame
        // is stepped.
        w.game.MyTimeScale(BattleManager::countDown(time));
        EXPECT_EQ(time.TimeScale(), 0.5f);
        // Six frames at half speed use up 0.05 of the 0.3 game seconds. The other 0.25 take 1 s at
        // a scale of 0.25 and 2.5 s at 0.1, so the 600 frames below, 10 s, outlast both, and the
        // 0.1 row is not merely unfinished.
        w.Frames(6);
        if (c.meanwhile >= 0.0f) time.SetTimeScale(c.meanwhile);
        w.Frames(600);
        EXPECT_EQ(w.timescales, c.timescales);
    }
}

// The dodge comes from a real contact here, and the actor that caused it is destroyed while time
// is slow. The countdown must not depend on that actor, or the game would stay at half speed.
TEST(BattleManager, SlowMotionLastsThreeTenthsOfAGameSecondAndOutlivesTheActorThatDodged) {
    Duel d;
    d.attack.damageLevel = DamageLevel::level_5;
    d.p.sm->superArmorValue = SuperArmorValue::Invincible;
    d.Swing();
    while (d.w.timescales.empty()) d.w.Frames(1);
    // Game time and not real time: at half speed the same span takes twice as long on the real
    // clock.
    const double start = d.w.f.world.GetTime().GameTime();
    // Leaves the references in d.p dangling, so nothing below may use them.
    d.w.f.world.Destroy(*d.p.object);
    while (d.w.timescales.size() < 2 && d.w.f.world.GetTime().RealTime() < 10.0) d.w.Frames(1);
    EXPECT_EQ(d.w.timescales, (std::vector<double>{0.5, 1.0}));
    // The clock is read only between frames, and a frame at half speed is about 0.008 game
    // seconds, so the tolerance allows for a few of them.
    EXPECT_NEAR(d.w.f.world.GetTime().GameTime() - start, 0.3, 0.025);
}

}  // namespace
}  // namespace vek::game

// The QTE track: freezes the game at a point of a sequence until the player presses the
// on-screen attack button, which starts the player character's QTE strike "A_QTE".
//
// Contract (P is the player character, GameManager::Instance(world)->playerState, whichever actor's
// sequence carries the clip; the progress test is PassesProgress(world, 阶段)):
// - Clip start, when the test passes and P is not in "Hurt_Down": the interface shows the attack
//   hint ("攻击": "提示", "操控": "阶段2可以攻击"), P's decision layer goes off (AISwitch(false))
//   and the global time scale becomes 0.
// - Every evaluation while the clip is active (a sequence is evaluated at time scale 0 too, it
//   just does not advance), when P holds the attack button (on screen or the key J:
//   InputManager::AttackHeld; a keyboard player can answer a QTE too), the
//   test passes and P is not in "Hurt_Down": the interface ("攻击": "Idle", "操控": "阶段2开始"),
//   P plays "A_QTE" once, P's decision layer comes back on and the time scale becomes 1. The
//   fixed steps do not run at scale 0, so the held button is read, not the press window.
// - Clip stop (including the one every clip hears when its sequence starts), when the test
//   passes: P's decision layer comes back on and the time scale becomes 1, so starting any
//   sequence with a QTE clip also ends an earlier freeze.
// - Each operation ends at the first step whose service (the GameManager, P, the interface,
//   P's input component or animation manager) is missing.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/actor/input_manager.h"
#include "game/flow/level_state.h"

#include <memory>
#include <string>

namespace vek::game {

struct QTETrack : engine::SequenceTrack {};

struct QTEClip : engine::ClipSettings {
    bool 判断技能 = false;    // check skill
    bool Target技能 = false;  // the target's skill
    std::string Skill;
    bool 锁玩家行为树 = false;  // lock the player's behaviour tree; stays with the clip
    /// Progress test (phase set).
    LevelState 阶段 = LevelState::All;
    KeyList 取消按键 = static_cast<KeyList>(0);  // cancel keys
    float scale = 0.0f;                          // stays with the clip

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class QTEBehaviour : public engine::ClipBehaviour {
public:
    explicit QTEBehaviour(const QTEClip& clip)
        : 判断技能(clip.判断技能),
          Target技能(clip.Target技能),
          Skill(clip.Skill),
          阶段(clip.阶段),
          取消按键(clip.取消按键) {}

    void OnClipStarted(const engine::ClipContext& context) override;
    void Evaluate(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    // Copied from the clip; only 阶段 changes what the behaviour does: the strike is always "A_QTE".
    bool 判断技能;
    bool Target技能;
    std::string Skill;
    LevelState 阶段;
    KeyList 取消按键;
};

}  // namespace vek::game

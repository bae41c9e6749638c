/*
 * Connects task classes to the content registry through a run of RegisterTaskKind calls, which
 * give a class a string name and pair field names with member pointers. The registry passed in is
 * the one thing the calls share; nothing is kept here. Once a tree runs, the tasks' own hooks do
 * the work, and shared fields carry values out of them, such as the roll name that ChangeRoll
 * writes. The tree checks go into the same registry last.
 */
#include "game/ai/ai_types.h"

#include "engine/bt/bt_types.h"
#include "game/ai/actor_tasks.h"
#include "game/ai/flow_tasks.h"
#include "game/ai/input_tasks.h"
#include "game/ai/skill_tasks.h"
#include "game/ai/tree_check.h"

namespace vek::game {

using engine::RegisterTaskKind;

// Each string stands apart from the C++ identifier it matches. Renaming a member leaves its
// registered name as it was, and a new public field stays unregistered until it gets a Field call
// here.
void RegisterAiTypes(engine::TypeRegistry& r) {
    // Input.
    RegisterTaskKind<IsAttackA>(r, "IsAttackA");
    // buttonEvent is a plain enumeration member, while ChangeRoll's Skill is a SharedField; Field
    // takes both kinds.
    RegisterTaskKind<IsPressButton>(r, "IsPressButton").Field("buttonEvent", &IsPressButton::buttonEvent);
    RegisterTaskKind<InputMove>(r, "InputMove");
    RegisterTaskKind<InputMove2D>(r, "InputMove2D");
    RegisterTaskKind<CheckDir2D>(r, "CheckDir2D");
    RegisterTaskKind<ChangeRoll>(r, "ChangeRoll").Field("Skill", &ChangeRoll::Skill);

    // Skills.
    RegisterTaskKind<AISetSkill>(r, "AISetSkill")
        .Field("skillName", &AISetSkill::skillName)
        .Field("loop", &AISetSkill::loop)
        .Field("是否8方向", &AISetSkill::是否8方向)
        .Field("dir", &AISetSkill::dir);
    RegisterTaskKind<SetSkillCommand>(r, "SetSkillCommand")
        .Field("Wait", &SetSkillCommand::Wait)
        .Field("skillName", &SetSkillCommand::skillName)
        .Field("isLoop", &SetSkillCommand::isLoop);
    RegisterTaskKind<SetSkillCommand2D>(r, "SetSkillCommand2D")
        .Field("skillName", &SetSkillCommand2D::skillName)
        .Field("isLoop", &SetSkillCommand2D::isLoop);
    RegisterTaskKind<IsResponse>(r, "IsResponse")
        .Field("inputAction", &IsResponse::inputAction)
        .Field("outputSkill", &IsResponse::outputSkill);
    RegisterTaskKind<SetNearDash>(r, "SetNearDash")
        .Field("inputAction", &SetNearDash::inputAction)
        .Field("outputSkill", &SetNearDash::outputSkill);
    // SetDash keeps its chosen skillName private, so no field is registered for it; SetRun and
    // TryCounter hold only handles.
    RegisterTaskKind<SetDash>(r, "SetDash");
    RegisterTaskKind<SetRun>(r, "SetRun");
    RegisterTaskKind<TryCounter>(r, "TryCounter");

    // The actor record.
    RegisterTaskKind<ChangePhase>(r, "ChangePhase").Field("Phase", &ChangePhase::Phase);
    RegisterTaskKind<ChangeTag>(r, "ChangeTag").Field("添加", &ChangeTag::添加).Field("tag", &ChangeTag::tag);
    RegisterTaskKind<GetCurentHp>(r, "GetCurentHp").Field("nowHp", &GetCurentHp::nowHp);
    RegisterTaskKind<GetDis>(r, "GetDis").Field("B", &GetDis::B).Field("dis", &GetDis::dis);
    RegisterTaskKind<GetDistanceTarget>(r, "GetDistanceTarget").Field("dis", &GetDistanceTarget::dis);
    RegisterTaskKind<GetMP>(r, "GetMP").Field("MP", &GetMP::MP).Field("Target", &GetMP::Target);
    RegisterTaskKind<GetObj>(r, "GetObj").Field("Name", &GetObj::Name).Field("t", &GetObj::t);
    RegisterTaskKind<GetPhase>(r, "GetPhase").Field("phase", &GetPhase::phase);
    RegisterTaskKind<IsFall>(r, "IsFall");
    RegisterTaskKind<IsThunderCenter>(r, "IsThunderCenter");
    RegisterTaskKind<SetHeightTo0>(r, "SetHeightTo0");
    RegisterTaskKind<SetTarget>(r, "SetTarget").Field("target", &SetTarget::target);

    // Services and the game clock.
    RegisterTaskKind<ChangeLevel>(r, "ChangeLevel").Field("Level", &ChangeLevel::Level);
    // IsCD and SetCD each have their own cdKey field. The pair works as a cool-down only when a
    // tree binds both to the same shared value.
    RegisterTaskKind<IsCD>(r, "IsCD").Field("cdKey", &IsCD::cdKey).Field("cd", &IsCD::cd);
    RegisterTaskKind<SetCD>(r, "SetCD").Field("cdKey", &SetCD::cdKey);
    RegisterTaskKind<MoGuTouSwitch>(r, "MoGuTouSwitch").Field("dir", &MoGuTouSwitch::dir);
    RegisterTaskKind<SetBGM>(r, "SetBGM")
        .Field("背景音索引", &SetBGM::背景音索引)
        .Field("过渡时间", &SetBGM::过渡时间)
        .Field("是否等待上个片段结束在切换", &SetBGM::是否等待上个片段结束在切换);

    // Where a tree meets its actor: the skills its tasks start.
    RegisterTreeChecks(r);
}

}  // namespace vek::game

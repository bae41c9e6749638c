/*
 * Ties content names to the prop components and their fields, pairing a string with a member
 * pointer. The strings are separate from the C++ identifiers, so a member can be renamed without
 * touching content, but a literal cannot. ShowCharacter alone adds a rule on its values.
 */
#include "game/props/props_types.h"

#include "engine/anim/animator.h"
#include "engine/content/type_registry.h"
#include "engine/physics/collider.h"
#include "engine/ui/ui_animator.h"
#include "game/props/arena_props.h"
#include "game/props/title_props.h"

#include <cmath>

namespace vek::game {

void RegisterPropTypes(engine::TypeRegistry& registry) {
    registry.Component<彩蛋1>("彩蛋1").Field("an", &彩蛋1::an).Field("col", &彩蛋1::col);
    registry.Component<隐私>("隐私").Field("动画", &隐私::动画);
    registry.Component<DiLie>("DiLie").Field("PT", &DiLie::PT);
    registry.Component<LongJuanFeng>("LongJuanFeng")
        .Field("PlayerT", &LongJuanFeng::PlayerT)
        .Field("temp", &LongJuanFeng::temp);
    registry.Component<StoneCheck>("StoneCheck").Field("list", &StoneCheck::list).Field("index", &StoneCheck::index);
    registry.Component<BuildingRot>("BuildingRot")
        .Field("旋转速度", &BuildingRot::旋转速度)
        .Field("初始旋转值", &BuildingRot::初始旋转值);
    registry.Component<GroundMove>("GroundMove")
        .Field("地面", &GroundMove::地面)
        .Field("敌人", &GroundMove::敌人)
        .Field("pos", &GroundMove::pos);
    registry.Component<SmokeRotate>("SmokeRotate");
    registry.Component<MP>("MP").Field("缓动速度", &MP::缓动速度).Field("目标", &MP::目标);
    // nowtime is a content field too, so it can delay the first fidget: 5 with cd at 10 holds it
    // until the clock is past 15.
    registry.Component<ShowCharacter>("ShowCharacter")
        .Field("anim", &ShowCharacter::anim)
        .Field("cd", &ShowCharacter::cd)
        .Field("animList", &ShowCharacter::animList)
        .Field("index", &ShowCharacter::index)
        .Field("nowtime", &ShowCharacter::nowtime)
        .Validate([](const ShowCharacter& s, engine::ValidationContext& v) {
            // NaN needs the finiteness test, since cd < 0 is false for it; a NaN or infinite cd
            // would keep the timer in Update from ever firing.
            if (!std::isfinite(s.cd) || s.cd < 0.0f) v.Error("cd", "must be a finite number of seconds, 0 or more");
        });
}

}  // namespace vek::game

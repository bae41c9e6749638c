/*
 * Binds the two interface components to the names that content uses for them, pairing each field
 * name with a pointer to the member it fills. The strings repeat the member names exactly, so
 * renaming a member in C++ leaves content working only while its string stays as it is. UIManager
 * also gets a check on its loaded values.
 */
#include "game/ui/ui_service_types.h"

#include "engine/content/type_registry.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_animator.h"
#include "engine/ui/ui_image.h"
#include "game/ui/ui_manager.h"

namespace vek::game {

void RegisterUiServiceTypes(engine::TypeRegistry& registry) {
    // The hint component goes in ahead of UIManager, whose 摇杆提示组件 field refers to it.
    registry.Component<摇杆tip>("摇杆tip")
        .Field("anim", &摇杆tip::anim)
        .Field("dir", &摇杆tip::dir)
        .Field("蘑菇头", &摇杆tip::蘑菇头);
    // All public fields of UIManager are listed, so a new one needs its own line here before
    // content can set it. The private 左立柱V2 and 右立柱V2 stay out: they are working values that
    // Level5立柱缩小 fills before it uses their x.
    registry.Component<UIManager>("UIManager")
        .Field("菜单动画", &UIManager::菜单动画)
        .Field("边框动画", &UIManager::边框动画)
        .Field("摇杆提示动画", &UIManager::摇杆提示动画)
        .Field("操控动画", &UIManager::操控动画)
        .Field("闪避动画", &UIManager::闪避动画)
        .Field("攻击动画", &UIManager::攻击动画)
        .Field("成就动画", &UIManager::成就动画)
        .Field("DashTip", &UIManager::DashTip)
        .Field("QTE", &UIManager::QTE)
        .Field("星星血量", &UIManager::星星血量)
        .Field("结束语", &UIManager::结束语)
        .Field("上震动边框", &UIManager::上震动边框)
        .Field("下震动边框", &UIManager::下震动边框)
        .Field("左震动边框", &UIManager::左震动边框)
        .Field("右震动边框", &UIManager::右震动边框)
        .Field("cd1开", &UIManager::cd1开)
        .Field("cd1关", &UIManager::cd1关)
        .Field("cd2开", &UIManager::cd2开)
        .Field("cd2关", &UIManager::cd2关)
        .Field("cd3开", &UIManager::cd3开)
        .Field("cd3关", &UIManager::cd3关)
        .Field("主界面cd1开", &UIManager::主界面cd1开)
        .Field("主界面cd1关", &UIManager::主界面cd1关)
        .Field("主界面cd2开", &UIManager::主界面cd2开)
        .Field("主界面cd2关", &UIManager::主界面cd2关)
        .Field("主界面cd3开", &UIManager::主界面cd3开)
        .Field("主界面cd3关", &UIManager::主界面cd3关)
        .Field("成就提示菜单", &UIManager::成就提示菜单)
        .Field("演出边框上", &UIManager::演出边框上)
        .Field("演出边框下", &UIManager::演出边框下)
        .Field("演出边框左", &UIManager::演出边框左)
        .Field("演出边框右", &UIManager::演出边框右)
        .Field("摇杆", &UIManager::摇杆)
        .Field("摇杆提示组件", &UIManager::摇杆提示组件)
        .Field("摇杆蘑菇头", &UIManager::摇杆蘑菇头)
        .Field("QTEUI", &UIManager::QTEUI)
        .Field("QTEImage", &UIManager::QTEImage)
        .Field("QTE增加特效黑", &UIManager::QTE增加特效黑)
        .Field("QTE增加特效白", &UIManager::QTE增加特效白)
        .Field("左立柱父物体", &UIManager::左立柱父物体)
        .Field("右立柱父物体", &UIManager::右立柱父物体)
        .Field("阶段1左立柱完全体", &UIManager::阶段1左立柱完全体)
        .Field("阶段1右立柱完全体", &UIManager::阶段1右立柱完全体)
        .Field("阶段2左立柱", &UIManager::阶段2左立柱)
        .Field("阶段2右立柱", &UIManager::阶段2右立柱)
        .Field("阶段1左立柱列表", &UIManager::阶段1左立柱列表)
        .Field("阶段1右立柱列表", &UIManager::阶段1右立柱列表)
        .Field("阶段1左立柱列表index", &UIManager::阶段1左立柱列表index)
        .Field("阶段1右立柱列表index", &UIManager::阶段1右立柱列表index)
        .Field("阶段1上边框new", &UIManager::阶段1上边框new)
        .Field("阶段1下边框new", &UIManager::阶段1下边框new)
        .Field("阶段1左边框new", &UIManager::阶段1左边框new)
        .Field("阶段1右边框new", &UIManager::阶段1右边框new)
        .Field("蘑菇头image", &UIManager::蘑菇头image)
        .Field("攻击按钮image", &UIManager::攻击按钮image)
        .Field("闪避按钮image", &UIManager::闪避按钮image)
        .Validate([](const UIManager& ui, engine::ValidationContext& v) {
            // Zero passes and -1 is an error: 立柱切换 would hide the whole list and show no stage for
            // a negative index. The upper end is not tested here, because 立柱切换 compares the index
            // with the list size itself and brings it back to the last stage.
            if (ui.阶段1左立柱列表index < 0 || ui.阶段1右立柱列表index < 0)
                v.Error("阶段1左立柱列表index", "pillar indices start at 0 or more");
        });
}

}  // namespace vek::game

#include "engine/ui/ui_types.h"

#include "engine/content/type_registry.h"
#include "engine/ui/fixed_joystick.h"

#include <cmath>

namespace vek::engine {

void RegisterUiTypes(TypeRegistry& registry) {
    registry.Component<FixedJoystick>("FixedJoystick")
        .Field("center", &FixedJoystick::center)
        .Field("radius", &FixedJoystick::radius)
        .Validate([](const FixedJoystick& j, ValidationContext& v) {
            if (!std::isfinite(j.radius) || j.radius <= 0.0f)
                v.Error("radius", "must be a finite number of pixels above 0");
        });
}

}  // namespace vek::engine

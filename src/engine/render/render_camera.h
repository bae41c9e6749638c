// The camera the world is drawn from.
//
// Contract:
// - Its object's world position and rotation are the view: the camera looks along the object's
//   forward (+z) with the object's up (+y) up; scale is ignored.
// - `fieldOfView` is the vertical angle in degrees; `nearClip` and `farClip` are distances in
//   scene units; `clearColor` (linear RGBA) fills what nothing covers.
// - With a `skyColor` of alpha above 0 the renderer draws a sky instead of the flat clear
//   colour: `clearColor` at the horizon rising to `skyColor` overhead, with the sun's glow.
// - Listed in the world's RenderScene while active and enabled; the first listed one draws.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace vek::engine {

class RenderCamera final : public Component {
public:
    float fieldOfView = 50.0f;
    float nearClip = 0.1f;
    float farClip = 200.0f;
    Vec4 clearColor{0.42f, 0.55f, 0.72f, 1.0f};
    Vec4 skyColor{0.0f};  // linear RGBA overhead; alpha 0 keeps the flat clear colour
    /// Whether render features treat this camera as post-processed (they decide what that skips).
    bool postProcessing = true;

    /// World to view, in the graphics convention (right-handed, looking down -z).
    Mat4 ViewMatrix() const;
    /// View to clip for a target of `aspect` = width / height.
    Mat4 ProjectionMatrix(float aspect) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// World to view for an eye at `position` turned by `rotation`: forward +z, up +y (the world's
/// convention) become -z and +y of the graphics convention.
Mat4 ViewFromPose(const Vec3& position, const Quat& rotation);

}  // namespace vek::engine

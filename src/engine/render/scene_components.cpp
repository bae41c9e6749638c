/*
 * Keeps the world's RenderScene in step with its enabled components and builds the camera
 * matrices. Components add themselves on enable and remove themselves on disable, so those calls
 * must stay paired.
 */
#include "engine/render/directional_light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_camera.h"
#include "engine/render/render_scene.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vek::engine {

void MeshRenderer::OnEnable() { GetWorld().System<RenderScene>().Add(*this); }
void MeshRenderer::OnDisable() { GetWorld().System<RenderScene>().Remove(*this); }

void RenderCamera::OnEnable() { GetWorld().System<RenderScene>().Add(*this); }
void RenderCamera::OnDisable() { GetWorld().System<RenderScene>().Remove(*this); }

void DirectionalLight::OnEnable() { GetWorld().System<RenderScene>().Add(*this); }
void DirectionalLight::OnDisable() { GetWorld().System<RenderScene>().Remove(*this); }

Mat4 ViewFromPose(const Vec3& position, const Quat& rotation) {
    const Mat4 eyeToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    // The inverse takes world points into the eye's own frame, where forward is +z. The flip comes
    // last because glm::perspective looks down -z: a point 5 units ahead ends at z = -5.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(eyeToWorld);
}

Mat4 RenderCamera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return ViewFromPose(t.Position(), t.Rotation());
}

Mat4 RenderCamera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace vek::engine

/*
 * Converts between world space and screen pixels for an orthographic camera and tests boxes
 * against its view volume. The two conversions work from the camera's axes and half extents, not
 * from the matrices, and undo each other while the sizes are above zero. The frustum uses the same
 * axes and extents, so all of them rely on rotation being a unit quaternion.
 */
#include "engine/render/CameraView.hpp"

#include <algorithm>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

bool Frustum::Intersects(const Bounds& box) const {
  // One plane with the whole box outside is enough to reject it, so a box just past a corner of
  // the volume can still pass.
  return std::all_of(planes.begin(), planes.end(), [&box](const glm::vec4& plane) {
    // The box corner furthest along the plane's normal decides.
    const glm::vec3 normal(plane);
    const glm::vec3 corner{normal.x >= 0.0F ? box.max.x : box.min.x, normal.y >= 0.0F ? box.max.y : box.min.y,
                           normal.z >= 0.0F ? box.max.z : box.min.z};
    return glm::dot(normal, corner) + plane.w >= 0.0F;
  });
}

// A screen without height counts as square, which avoids dividing by zero.
float CameraView::aspect() const { return screenSize.y > 0.0F ? screenSize.x / screenSize.y : 1.0F; }
glm::vec3 CameraView::forward() const { return rotation * glm::vec3(0.0F, 0.0F, -1.0F); }
glm::vec3 CameraView::right() const { return rotation * glm::vec3(1.0F, 0.0F, 0.0F); }
glm::vec3 CameraView::up() const { return rotation * glm::vec3(0.0F, 1.0F, 0.0F); }

glm::mat4 CameraView::ViewMatrix() const {
  // The product places the camera in the world, rotation first; its inverse brings the world to
  // the camera.
  return glm::inverse(glm::translate(glm::mat4(1.0F), position) * glm::mat4_cast(rotation));
}

glm::mat4 CameraView::ProjectionMatrix() const {
  const float halfWidth = orthographicSize * aspect();
  return glm::ortho(-halfWidth, halfWidth, -orthographicSize, orthographicSize, nearClip, farClip);
}

glm::vec3 CameraView::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 offset = world - position;
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  const float x = glm::dot(offset, right()) / halfWidth;  // -1..1 across the view
  const float y = glm::dot(offset, up()) / halfHeight;
  // With size 5 and a height of 960, a point 5 units up gives y = 1 and so pixel 960.
  return {(x + 1.0F) * 0.5F * screenSize.x, (y + 1.0F) * 0.5F * screenSize.y, glm::dot(offset, forward())};
}

glm::vec3 CameraView::ScreenToWorldPoint(const glm::vec3& screen) const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  const float x = screenSize.x > 0.0F ? screen.x / screenSize.x * 2.0F - 1.0F : 0.0F;
  const float y = screenSize.y > 0.0F ? screen.y / screenSize.y * 2.0F - 1.0F : 0.0F;
  return position + right() * (x * halfWidth) + up() * (y * halfHeight) + forward() * screen.z;
}

Frustum CameraView::FrustumPlanes() const {
  const float halfHeight = orthographicSize;
  const float halfWidth = orthographicSize * aspect();
  const auto plane = [this](const glm::vec3& inward, float offsetFromCamera) {
    // Scores a point as dot(inward, p - position) - offsetFromCamera: with a nearClip of 0.3, the
    // near plane gives 0 at 0.3 units ahead.
    return glm::vec4(inward, -glm::dot(inward, position) - offsetFromCamera);
  };
  Frustum frustum;
  frustum.planes = {
      plane(right(), -halfWidth),   // left: inside when dot(p - pos, right) >= -halfWidth
      plane(-right(), -halfWidth),  // right
      plane(up(), -halfHeight),     // bottom
      plane(-up(), -halfHeight),    // top
      plane(forward(), nearClip),   // near
      plane(-forward(), -farClip),  // far
  };
  return frustum;
}

}  // namespace engine

#pragma once
// The maths of an orthographic camera: matrices and the screen/world conversions, in screen pixels
// with the origin at the bottom-left corner and y up. The default rotation looks down -z with y up.
#include <array>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.hpp"

namespace engine {

// Six planes (left, right, bottom, top, near, far) as (inward normal, distance): inside when dot(n, p) + d >= 0.
struct Frustum {
  std::array<glm::vec4, 6> planes{};
  // True when any part of the world-space box is inside (a conservative test, as for culling).
  [[nodiscard]] bool Intersects(const Bounds& box) const;
};

struct CameraView {
  glm::vec3 position{0.0F, 0.0F, 10.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  float orthographicSize = 5.0F;  // half the view's height in world units
  float nearClip = 0.3F;
  float farClip = 1000.0F;
  glm::vec2 screenSize{540.0F, 960.0F};

  [[nodiscard]] float aspect() const;
  [[nodiscard]] glm::vec3 forward() const;
  [[nodiscard]] glm::vec3 right() const;
  [[nodiscard]] glm::vec3 up() const;
  [[nodiscard]] glm::mat4 ViewMatrix() const;
  [[nodiscard]] glm::mat4 ProjectionMatrix() const;

  // x, y in screen pixels; z is the distance in front of the camera in world units.
  [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  [[nodiscard]] Frustum FrustumPlanes() const;
};

}  // namespace engine

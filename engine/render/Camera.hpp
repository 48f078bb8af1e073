#pragma once
// An orthographic camera on its object's transform (the default rotation looks down -z, y up),
// with the background gradient behind the scene. Screen points are in pixels of the screen's
// current resolution, origin bottom-left.
#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/CameraView.hpp"

namespace engine {

class World;

class Camera final : public Component {
 public:
  float orthographicSize = 5.0F;  // half the view's height in world units
  float nearClip = 0.3F;
  float farClip = 1000.0F;
  Color backgroundTop{0.45F, 0.70F, 0.95F, 1.0F};
  Color backgroundBottom{0.85F, 0.93F, 1.0F, 1.0F};

  // The enabled camera on an object tagged "MainCamera", else the first enabled camera; none if there is none.
  [[nodiscard]] static Camera* Main(const World& world);

  [[nodiscard]] CameraView View() const;
  [[nodiscard]] glm::vec2 pixelSize() const;
  [[nodiscard]] glm::vec3 WorldToScreenPoint(const glm::vec3& world) const { return View().WorldToScreenPoint(world); }
  [[nodiscard]] glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const { return View().ScreenToWorldPoint(screen); }
  [[nodiscard]] Frustum FrustumPlanes() const { return View().FrustumPlanes(); }
};

}  // namespace engine

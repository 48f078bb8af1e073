/*
 * Picks the camera to render with and copies its settings and transform into a CameraView, which
 * does the maths.
 */
#include "engine/render/Camera.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

Camera* Camera::Main(const World& world) {
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  world.ForEach<Camera>([&](Camera& camera) {
    if (first == nullptr) first = &camera;
    if (tagged == nullptr && camera.gameObject().tag == "MainCamera") tagged = &camera;
  });
  return tagged != nullptr ? tagged : first;
}

glm::vec2 Camera::pixelSize() const {
  const RenderSystem* render = world().FindSystem<RenderSystem>();
  // A world without a RenderSystem still gets a size, from Screen().
  return render != nullptr ? glm::vec2(render->screen().resolution()) : glm::vec2(Screen().resolution());
}

// The result is a snapshot by value: later changes to the camera or its object do not reach it.
CameraView Camera::View() const {
  CameraView view;
  view.position = transform().WorldPosition();
  view.rotation = transform().WorldRotation();
  view.orthographicSize = orthographicSize;
  view.nearClip = nearClip;
  view.farClip = farClip;
  view.screenSize = pixelSize();
  return view;
}

}  // namespace engine

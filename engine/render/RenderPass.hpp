#pragma once
// One step of drawing a frame. The render system runs its passes in ascending order():
// the 3D world, then the post-process, then whatever draws over the finished image (the UI).
// Before any pass renders, each prepares, in the same order: a pass whose drawing will cover the
// whole screen opaquely says so, and the 3D world under it is not drawn.
#include <string_view>

namespace engine {

class World;
class RenderBackend;
class Screen;
class Camera;

namespace render_order {
inline constexpr int kWorld = 100;
inline constexpr int kPostProcess = 200;
inline constexpr int kOverlay = 300;
}  // namespace render_order

struct RenderContext {
  World& world;
  RenderBackend& backend;
  const Screen& screen;
  Camera* camera;  // the main camera, or none
  bool worldHidden = false;  // set while preparing: the 3D image would not show anywhere
};

class RenderPass {
 public:
  virtual ~RenderPass() = default;
  [[nodiscard]] virtual int order() const = 0;
  [[nodiscard]] virtual std::string_view name() const = 0;
  virtual void Prepare(RenderContext& /*context*/) {}
  virtual void Render(RenderContext& context) = 0;
};

}  // namespace engine

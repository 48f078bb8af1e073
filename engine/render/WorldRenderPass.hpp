#pragma once
// The 3D pass: the main camera's background, every mesh renderer, blob shadow and particle system;
// nothing while the screen is covered.
#include "engine/render/RenderBackend.hpp"
#include "engine/render/RenderPass.hpp"

namespace engine {

class WorldRenderPass final : public RenderPass {
 public:
  [[nodiscard]] int order() const override { return render_order::kWorld; }
  [[nodiscard]] std::string_view name() const override { return "World"; }
  void Render(RenderContext& context) override;

  // What the last frame submitted (for tests and the benchmark).
  [[nodiscard]] const SceneDrawList& lastScene() const { return scene_; }

 private:
  SceneDrawList scene_;  // reused so a running game does not allocate every frame
};

}  // namespace engine

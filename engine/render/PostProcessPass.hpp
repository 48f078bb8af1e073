#pragma once
// Grades the 3D image with the first enabled post-process volume (unchanged when there is none).
#include "engine/render/RenderPass.hpp"

namespace engine {

class PostProcessPass final : public RenderPass {
 public:
  [[nodiscard]] int order() const override { return render_order::kPostProcess; }
  [[nodiscard]] std::string_view name() const override { return "PostProcess"; }
  void Render(RenderContext& context) override;
};

}  // namespace engine

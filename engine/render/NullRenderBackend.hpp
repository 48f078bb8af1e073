/*
 * Keeps two sets of counts, so lastFrameStats() still reports the last ended frame while the next
 * is being tallied.
 */
#pragma once
// The headless backend: counts what it is given and draws nothing.
#include "engine/render/RenderBackend.hpp"

namespace engine {

class NullRenderBackend final : public RenderBackend {
 public:
  [[nodiscard]] bool draws() const override { return false; }
  void BeginFrame(const FrameSetup& setup) override;
  void DrawScene(const SceneDrawList& scene) override;
  void ApplyPostProcess(const PostProcessSettings& /*settings*/) override {}
  void HideScene() override {}
  void DrawOverlay(const OverlayBatch& batch) override;
  void EndFrame() override { finished_ = current_; }
  // Empty for every requested size, as no image exists; RenderSystem::SaveScreenshot checks
  // draws() before it gets here.
  [[nodiscard]] std::optional<Texture> ReadScreen(std::optional<glm::ivec2> /*outputSize*/) override {
    return std::nullopt;
  }
  [[nodiscard]] const FrameStats& lastFrameStats() const override { return finished_; }

 private:
  FrameStats current_;
  FrameStats finished_;
};

}  // namespace engine

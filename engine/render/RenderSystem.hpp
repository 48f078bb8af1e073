#pragma once
// Draws the world once a frame (after LateUpdate) through an ordered list of render passes
// on a backend: GL in a window or offscreen, or the null backend when headless.
// It owns the screen (resolution, safe area) that cameras and the UI measure in.
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/System.hpp"
#include "engine/render/RenderBackend.hpp"
#include "engine/render/RenderPass.hpp"
#include "engine/render/Screen.hpp"

namespace engine {

class World;
class Camera;

struct RenderSettings {
  float sceneScale = 1.0F;  // the 3D scene's resolution relative to the screen's
  // Off by default: on a software rasteriser multisampling costs more than the rest of the frame,
  // and the edge filter smooths edges for a fraction of it. Worth turning on where a GPU makes it cheap.
  int msaaSamples = 0;
  bool edgeFilter = true;  // smooths the scene's edges when it is drawn without multisampling
};

class RenderSystem final : public System {
 public:
  // Comes with the world pass and the post-process pass.
  RenderSystem(World& world, std::unique_ptr<RenderBackend> backend, glm::ivec2 nativeScreenSize = {540, 960});

  void OnRender() override;

  [[nodiscard]] Screen& screen() { return screen_; }
  [[nodiscard]] const Screen& screen() const { return screen_; }
  [[nodiscard]] RenderBackend& backend() { return *backend_; }
  [[nodiscard]] RenderSettings& settings() { return settings_; }

  // Kept in order(); passes of equal order run in the order they were added.
  RenderPass& AddPass(std::unique_ptr<RenderPass> pass);
  template <class T>
  [[nodiscard]] T* FindPass() const {
    for (const auto& pass : passes_) {
      if (auto* match = dynamic_cast<T*>(pass.get())) return match;
    }
    return nullptr;
  }

  // The last drawn frame as a PNG at the native screen size (or the given size);
  // false, with the reason logged, when headless or the file cannot be written.
  bool SaveScreenshot(const std::filesystem::path& path, std::optional<glm::ivec2> size = std::nullopt);
  [[nodiscard]] std::uint64_t framesDrawn() const { return framesDrawn_; }

 private:
  World& world_;
  std::unique_ptr<RenderBackend> backend_;
  Screen screen_;
  RenderSettings settings_;
  std::vector<std::unique_ptr<RenderPass>> passes_;
  std::uint64_t framesDrawn_ = 0;
};

}  // namespace engine

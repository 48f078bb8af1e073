#pragma once
// The OpenGL 3.3 / ES 3.0 backend. Each frame the 3D scene renders into a target at the scene scale
// (multisampled when asked), the post-process pass writes it into the screen image (smoothing its
// edges when it was drawn without multisampling), overlays draw on top, and the screen image is
// presented letterboxed into the window (and can be read back).
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/GlMeshCache.hpp"
#include "engine/render/GlTextureCache.hpp"
#include "engine/render/RenderBackend.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/ShaderProgram.hpp"
#include "engine/render/Window.hpp"

namespace engine {

class GlRenderBackend final : public RenderBackend {
 public:
  // Shares the window, so its GL context outlives every GL object made here; none (with the reason
  // logged) if a program fails to build.
  static std::unique_ptr<GlRenderBackend> Create(std::shared_ptr<Window> window);

  [[nodiscard]] bool draws() const override { return true; }
  void BeginFrame(const FrameSetup& setup) override;
  void DrawScene(const SceneDrawList& scene) override;
  void ApplyPostProcess(const PostProcessSettings& settings) override;
  void HideScene() override;
  void DrawOverlay(const OverlayBatch& batch) override;
  void EndFrame() override;
  [[nodiscard]] std::optional<Texture> ReadScreen(std::optional<glm::ivec2> outputSize) override;
  [[nodiscard]] const FrameStats& lastFrameStats() const override { return finished_; }

  // Waits for the GPU to finish everything issued so far (for measuring frame cost).
  void Finish() const;
  // Also present each finished frame to the window (off for pure offscreen rendering).
  void SetPresentToWindow(bool present) { presentToWindow_ = present; }
  // Shows the last finished frame again (after the window was uncovered or resized between frames).
  void Present();

  struct Programs {
    gl::ShaderProgram lit;
    gl::ShaderProgram litPattern;
    gl::ShaderProgram unlit;
    gl::ShaderProgram background;
    gl::ShaderProgram shadow;
    gl::ShaderProgram particle;
    gl::ShaderProgram postProcess;
    gl::ShaderProgram postProcessEdges;
    gl::ShaderProgram overlay;
  };
  GlRenderBackend(std::shared_ptr<Window> window, Programs programs);
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  [[nodiscard]] Window& window() const { return *window_; }

 private:
  struct ParticleInstance {
    glm::vec4 centerSize;
    glm::vec4 color;
    float rotation;
  };

  void EnsureTargets();
  void ClearScene(GLbitfield buffers);
  void DrawBackground(const SceneDrawList& scene);
  void DrawMeshes(const SceneDrawList& scene, bool transparent);
  gl::ShaderProgram& SurfaceProgram(const Material& material);
  static void UseSurfaceProgram(gl::ShaderProgram& program, const SceneDrawList& scene);
  void DrawMesh(const MeshDraw& draw, gl::ShaderProgram& program);
  void DrawShadows(const SceneDrawList& scene);
  void DrawParticles(const SceneDrawList& scene);
  static void SetBlend(BlendMode mode);

  std::shared_ptr<Window> window_;  // declared first, so it is destroyed last
  Programs programs_;
  gl::Object emptyVertexArray_;
  gl::Object cornerBuffer_;
  gl::Object shadowVertexArray_;
  gl::Object particleVertexArray_;
  gl::Object particleInstanceBuffer_;
  gl::Object overlayVertexArray_;
  gl::Object overlayVertexBuffer_;
  gl::Object overlayIndexBuffer_;
  gl::MeshCache meshes_;
  gl::TextureCache textures_;
  std::optional<gl::RenderTarget> scene_;
  std::optional<gl::RenderTarget> sceneResolve_;
  std::optional<gl::RenderTarget> screen_;
  std::vector<ParticleInstance> instances_;
  FrameSetup setup_;
  FrameStats current_;
  FrameStats finished_;
  int maxSamples_ = 1;
  bool sceneFinished_ = false;
  bool sceneDrawn_ = false;  // the scene target has been cleared this frame
  bool presentToWindow_ = true;
};

}  // namespace engine

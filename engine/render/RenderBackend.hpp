#pragma once
// What the renderer asks of a graphics API, one frame at a time:
//   BeginFrame -> DrawScene (3D) -> ApplyPostProcess -> DrawOverlay... -> EndFrame (present),
// or BeginFrame -> HideScene -> DrawOverlay... -> EndFrame when the overlays cover the screen.
// The GL backend draws; the null backend (headless) accepts everything and draws nothing.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/CameraView.hpp"
#include "engine/render/Lighting.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/OverlayBatch.hpp"
#include "engine/render/ParticleEmitter.hpp"
#include "engine/render/PostProcessSettings.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct MeshDraw {
  std::shared_ptr<const Mesh> mesh;
  const Material* material = nullptr;
  glm::mat4 model{1.0F};
};

// A soft dark disc lying on the floor (the blob shadow under a body): across along axisU, in depth
// along axisV (unit vectors; a floor that rises away from the camera tilts axisV up).
struct ShadowDraw {
  glm::vec3 center{0.0F};
  float radius = 0.5F;
  glm::vec3 axisU{1.0F, 0.0F, 0.0F};
  glm::vec3 axisV{0.0F, 0.0F, -1.0F};
  Color color{0.0F, 0.0F, 0.0F, 0.35F};
};

struct ParticleDraw {
  std::span<const Particle> particles;
  glm::mat4 toWorld{1.0F};  // identity for world-space particles
  ParticleLook look = ParticleLook::SoftCircle;
  BlendMode blend = BlendMode::Alpha;
};

struct SceneDrawList {
  CameraView camera;
  Color backgroundTop{0.45F, 0.70F, 0.95F, 1.0F};
  Color backgroundBottom{0.85F, 0.93F, 1.0F, 1.0F};
  Lighting lighting;
  std::vector<MeshDraw> meshes;
  std::vector<ShadowDraw> shadows;
  std::vector<ParticleDraw> particles;
};

struct FrameSetup {
  glm::ivec2 screenSize{540, 960};  // the finished image, in pixels
  float sceneScale = 1.0F;          // the 3D scene renders at screenSize x sceneScale, then scales up
  int msaaSamples = 0;              // for the 3D scene; 0 or 1 turns it off
  bool edgeFilter = true;           // without multisampling, the post-process smooths the scene's edges
};

struct FrameStats {
  int sceneDraws = 0;  // times the 3D scene was drawn (0 while the screen is covered)
  int meshDraws = 0;
  int shadowDraws = 0;
  int particles = 0;
  int overlayTriangles = 0;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  [[nodiscard]] virtual bool draws() const = 0;  // false for the null backend

  virtual void BeginFrame(const FrameSetup& setup) = 0;
  virtual void DrawScene(const SceneDrawList& scene) = 0;
  // Writes the 3D image into the finished image; runs with weight 0 when no pass asks for it.
  virtual void ApplyPostProcess(const PostProcessSettings& settings) = 0;
  // The overlays will cover every pixel opaquely: this frame has no 3D image to draw or write.
  virtual void HideScene() = 0;
  virtual void DrawOverlay(const OverlayBatch& batch) = 0;
  virtual void EndFrame() = 0;

  // The last finished image (UI included), rows bottom to top, scaled to outputSize when given;
  // none when nothing can be read.
  [[nodiscard]] virtual std::optional<Texture> ReadScreen(std::optional<glm::ivec2> outputSize) = 0;
  [[nodiscard]] virtual const FrameStats& lastFrameStats() const = 0;
};

}  // namespace engine

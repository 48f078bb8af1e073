#include "engine/render/WorldRenderPass.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DirectionalLight.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Screen.hpp"

namespace engine {

void WorldRenderPass::Render(RenderContext& context) {
  scene_.meshes.clear();
  scene_.shadows.clear();
  scene_.particles.clear();
  if (context.worldHidden) return;
  if (context.camera == nullptr) {
    // Nothing to look through (the first frame, a menu without a 3D scene): black, as before any
    // scene shows, so no stray sky flashes up under a splash that is about to appear.
    scene_.camera = CameraView{};
    scene_.camera.screenSize = glm::vec2(context.screen.resolution());
    scene_.backgroundTop = kBlack;
    scene_.backgroundBottom = kBlack;
    context.backend.DrawScene(scene_);
    return;
  }
  scene_.camera = context.camera->View();
  scene_.backgroundTop = context.camera->backgroundTop;
  scene_.backgroundBottom = context.camera->backgroundBottom;
  const DirectionalLight* light = context.world.FindFirst<DirectionalLight>();
  scene_.lighting = light != nullptr ? light->ToLighting() : Lighting{};

  // Headless, nothing is drawn: the list is kept (it is what the frame would draw) without the
  // matrices, which cost more than the rest of a headless frame.
  const bool draws = context.backend.draws();
  context.world.ForEach<MeshRenderer>([this, draws](MeshRenderer& renderer) {
    if (!renderer.mesh || !renderer.sharedMaterial) return;
    scene_.meshes.push_back({renderer.mesh, renderer.sharedMaterial.get(), draws ? renderer.transform().WorldMatrix() : glm::mat4(1.0F)});
  });
  context.world.ForEach<BlobShadow>([this](BlobShadow& shadow) {
    if (const auto draw = shadow.Shadow()) scene_.shadows.push_back(*draw);
  });
  context.world.ForEach<ParticleSystem>([this](ParticleSystem& system) {
    if (system.particleCount() == 0) return;
    const ParticleSettings& settings = system.settings();
    const glm::mat4 toWorld =
        settings.space == SimulationSpace::Local ? system.transform().WorldMatrix() : glm::mat4(1.0F);
    scene_.particles.push_back({system.particles(), toWorld, settings.look, settings.blend});
  });
  context.backend.DrawScene(scene_);
}

}  // namespace engine

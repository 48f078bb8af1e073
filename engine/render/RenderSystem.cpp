/*
 * Runs a frame in a fixed order: particles advance, the backend begins, the passes prepare and
 * then render, and the backend ends. The passes share one RenderContext, through which a pass that
 * covers the screen tells the others to leave out the 3D world. Screenshots read back the last
 * finished image, so a frame has to be drawn first.
 */
#include "engine/render/RenderSystem.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/PostProcessPass.hpp"
#include "engine/render/WorldRenderPass.hpp"

namespace engine {

RenderSystem::RenderSystem(World& world, std::unique_ptr<RenderBackend> backend, glm::ivec2 nativeScreenSize)
    : world_(world), backend_(std::move(backend)), screen_(nativeScreenSize) {
  AddPass(std::make_unique<WorldRenderPass>());
  AddPass(std::make_unique<PostProcessPass>());
}

RenderPass& RenderSystem::AddPass(std::unique_ptr<RenderPass> pass) {
  const int order = pass->order();
  // upper_bound lands behind passes of equal order: adding 200 to 100, 200, 300 inserts just
  // before 300.
  const auto position =
      std::upper_bound(passes_.begin(), passes_.end(), order, [](int value, const auto& other) { return value < other->order(); });
  // insert returns an iterator to the unique_ptr, hence two dereferences. The reference outlives
  // later insertions, which move the pointers and not the passes.
  return **passes_.insert(position, std::move(pass));
}

void RenderSystem::OnRender() {
  // Particles advance here, after LateUpdate, so an effect played during Update emits this frame
  // and LateUpdate readers see particles born in the frame before with their full lifetime left.
  const float dt = world_.time().deltaTime;
  world_.ForEach<ParticleSystem>([dt](ParticleSystem& system) { system.Advance(dt); });

  backend_->BeginFrame({screen_.resolution(), settings_.sceneScale, settings_.msaaSamples, settings_.edgeFilter});
  RenderContext context{world_, *backend_, screen_, Camera::Main(world_)};
  // Preparing needs its own loop: an overlay pass sorts last, yet its worldHidden must be known
  // before the world pass renders.
  for (const auto& pass : passes_) pass->Prepare(context);
  if (context.worldHidden) backend_->HideScene();
  for (const auto& pass : passes_) pass->Render(context);
  backend_->EndFrame();
  ++framesDrawn_;
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path, std::optional<glm::ivec2> size) {
  if (!backend_->draws()) {
    log::Error("screenshot: {} not saved: the game runs without a renderer (headless)", path.string());
    return false;
  }
  const auto image = backend_->ReadScreen(size.value_or(screen_.nativeSize()));
  if (!image) {
    log::Error("screenshot: {} not saved: the frame could not be read back", path.string());
    return false;
  }
  if (!WritePng(path, *image)) return false;
  log::Info("screenshot saved to {} ({}x{})", path.string(), image->size().x, image->size().y);
  return true;
}

}  // namespace engine

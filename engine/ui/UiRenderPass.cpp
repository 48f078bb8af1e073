/*
 * Turns the UI into backend draws in two steps. Prepare measures the screen, passes it to the
 * event system and stores a fresh draw list; Render then submits that list's batches, so it relies
 * on Prepare having run first in the frame.
 */
#include "engine/ui/UiRenderPass.hpp"

#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/RenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Screen.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/FontLibrary.hpp"
#include "engine/ui/SpriteLibrary.hpp"

namespace engine {

UiScreen ToUiScreen(const Screen& screen) {
  const ScreenRect safe = screen.safeArea();
  return {glm::vec2(screen.resolution()), safe.position, safe.position + safe.size};
}

UiRenderPass::UiRenderPass(World& world) {
  EventSystem::For(world);
  FontLibrary::For(world);
  SpriteLibrary::For(world);
}

UiRenderPass& UiRenderPass::For(World& world, RenderSystem& render) {
  if (auto* pass = render.FindPass<UiRenderPass>()) return *pass;
  // The world is used only here, when the pass is first made; later calls return the existing
  // pass.
  return static_cast<UiRenderPass&>(render.AddPass(std::make_unique<UiRenderPass>(world)));
}

void UiRenderPass::Prepare(RenderContext& context) {
  const UiScreen screen = ToUiScreen(context.screen);
  if (auto* events = context.world.FindSystem<EventSystem>()) events->SetScreen(screen);
  // Headless runs draw nothing, but the pointer is still measured on the right screen.
  if (!context.backend.draws()) return;
  drawList_ = BuildUiDrawList(context.world, screen, atlas_);
  // Only ever raised here, so a value of true set elsewhere is not undone.
  if (drawList_.coversScreen) context.worldHidden = true;
}

void UiRenderPass::Render(RenderContext& context) {
  if (!context.backend.draws()) return;
  // List order is paint order: later batches cover earlier ones.
  for (const UiBatch& batch : drawList_.batches) {
    if (!batch.indices.empty()) context.backend.DrawOverlay(batch.View());
  }
}

}  // namespace engine

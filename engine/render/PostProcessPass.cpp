/*
 * Hands the backend the grade for this frame's 3D image, unless the world is hidden.
 */
#include "engine/render/PostProcessPass.hpp"

#include "engine/core/World.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderBackend.hpp"

namespace engine {

void PostProcessPass::Render(RenderContext& context) {
  if (context.worldHidden) return;
  const PostProcessVolume* volume = context.world.FindFirst<PostProcessVolume>();
  // Default settings have weight 0, but the call is still needed: it writes the 3D image into the
  // finished one.
  context.backend.ApplyPostProcess(volume != nullptr ? volume->Settings() : PostProcessSettings{});
}

}  // namespace engine

/*
 * Tallies what a frame is asked to draw into current_, which BeginFrame resets.
 */
#include "engine/render/NullRenderBackend.hpp"

namespace engine {

void NullRenderBackend::BeginFrame(const FrameSetup& /*setup*/) { current_ = {}; }

void NullRenderBackend::DrawScene(const SceneDrawList& scene) {
  ++current_.sceneDraws;
  current_.meshDraws += static_cast<int>(scene.meshes.size());
  current_.shadowDraws += static_cast<int>(scene.shadows.size());
  for (const ParticleDraw& draw : scene.particles) current_.particles += static_cast<int>(draw.particles.size());
}

void NullRenderBackend::DrawOverlay(const OverlayBatch& batch) {
  // Three indices make a triangle, so 12 indices add 4; the integer division drops a leftover one
  // or two.
  current_.overlayTriangles += static_cast<int>(batch.indices.size() / 3);
}

}  // namespace engine

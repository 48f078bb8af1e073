/*
 * Gives a renderer its own material on first access, storing the copy, or a default one, in
 * sharedMaterial.
 */
#include "engine/render/MeshRenderer.hpp"

namespace engine {

Material& MeshRenderer::material() {
  if (!sharedMaterial) {
    sharedMaterial = std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  if (!ownsMaterial_) {
    sharedMaterial = std::make_shared<Material>(*sharedMaterial);
    ownsMaterial_ = true;
  }
  return *sharedMaterial;
}

}  // namespace engine

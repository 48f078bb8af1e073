#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshRenderer final : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(std::shared_ptr<const Mesh> mesh, std::shared_ptr<Material> material)
      : mesh(std::move(mesh)), sharedMaterial(std::move(material)) {}

  std::shared_ptr<const Mesh> mesh;
  std::shared_ptr<Material> sharedMaterial;  // may be shared between renderers

  // This renderer's own material: copied from the shared one the first time, so changing it
  // (a colour or alpha tween) leaves other renderers alone.
  [[nodiscard]] Material& material();

 private:
  bool ownsMaterial_ = false;
};

}  // namespace engine

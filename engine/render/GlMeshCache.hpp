#pragma once
// GPU copies of CPU meshes, made on first use, refreshed when a mesh's revision changes and
// dropped once the mesh itself is gone.
#include <memory>
#include <unordered_map>

#include "engine/render/GlObject.hpp"
#include "engine/render/Mesh.hpp"

namespace engine::gl {

struct GpuMesh {
  Object vertexArray;
  Object vertexBuffer;
  Object indexBuffer;
  GLsizei indexCount = 0;
  std::uint64_t revision = 0;
  std::size_t vertexCapacity = 0;
};

class MeshCache {
 public:
  // Uploads when needed; the result is valid until the next call.
  const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
  // Frees the GPU copies of meshes that no longer exist.
  void Prune();
  [[nodiscard]] std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<const Mesh> mesh;
    GpuMesh gpu;
  };
  static void Upload(const Mesh& mesh, GpuMesh& gpu);

  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace engine::gl

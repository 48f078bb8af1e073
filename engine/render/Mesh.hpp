#pragma once
// Triangle geometry kept on the CPU; the GL backend uploads it on first use and again after MarkChanged.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct Vertex {
  glm::vec3 position{0.0F};
  glm::vec3 normal{0.0F, 1.0F, 0.0F};
  glm::vec2 uv{0.0F};
};

struct Bounds {
  glm::vec3 min{0.0F};
  glm::vec3 max{0.0F};
  [[nodiscard]] glm::vec3 Center() const { return (min + max) * 0.5F; }
  [[nodiscard]] glm::vec3 Size() const { return max - min; }
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices);

  [[nodiscard]] const std::vector<Vertex>& vertices() const { return vertices_; }
  [[nodiscard]] const std::vector<std::uint32_t>& indices() const { return indices_; }
  // Worked out when asked for: a mesh bent every frame is seldom asked.
  [[nodiscard]] const Bounds& bounds() const;
  // Bumped by every change, so a GPU copy knows when it is stale.
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

  // Replaces the vertex positions and normals of a mesh deformed in code (same vertex count).
  void SetVertices(std::vector<Vertex> vertices);
  // Changes the vertices in place (positions, normals; not their number), without a new allocation.
  template <class F>
  void EditVertices(F&& edit) {
    edit(vertices_);
    MarkChanged();
  }
  void MarkChanged();

 private:
  std::vector<Vertex> vertices_;
  std::vector<std::uint32_t> indices_;
  mutable Bounds bounds_;
  mutable bool boundsStale_ = true;
  std::uint64_t revision_ = 1;
};

}  // namespace engine

/*
 * Replaces vertices and works out bounds lazily: a change marks them stale and raises the
 * revision, and the next bounds() call rescans.
 */
#include "engine/render/Mesh.hpp"

#include <glm/common.hpp>

#include "engine/core/Log.hpp"

namespace engine {

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices)
    : vertices_(std::move(vertices)), indices_(std::move(indices)) {}

void Mesh::SetVertices(std::vector<Vertex> vertices) {
  // The indices are kept, so a smaller vertex count could leave them pointing past the end.
  if (vertices.size() != vertices_.size()) {
    log::Error("Mesh::SetVertices: got {} vertices for a mesh of {}; ignored", vertices.size(), vertices_.size());
    return;
  }
  vertices_ = std::move(vertices);
  MarkChanged();
}

void Mesh::MarkChanged() {
  boundsStale_ = true;
  ++revision_;
}

const Bounds& Mesh::bounds() const {
  if (!boundsStale_) return bounds_;
  boundsStale_ = false;
  bounds_ = {};
  if (vertices_.empty()) return bounds_;
  // Seeding from a vertex keeps the origin out: x values 2 and 5 give 2..5, not 0..5.
  bounds_.min = bounds_.max = vertices_.front().position;
  for (const Vertex& vertex : vertices_) {
    bounds_.min = glm::min(bounds_.min, vertex.position);
    bounds_.max = glm::max(bounds_.max, vertex.position);
  }
  return bounds_;
}

}  // namespace engine

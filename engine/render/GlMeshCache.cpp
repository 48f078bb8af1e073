/*
 * Keeps one set of GL objects per mesh, keyed by the mesh's address. Get finds or makes the entry
 * and calls Upload when the stored revision differs from the mesh's. Upload fills the buffers and,
 * the first time, records the vertex layout. Erasing an entry deletes its GL objects, so Prune
 * needs the GL context current, just as Get does.
 */
#include "engine/render/GlMeshCache.hpp"

#include <cstddef>

namespace engine::gl {

const GpuMesh& MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
  auto found = entries_.find(mesh.get());
  // A freed mesh's address can be reused by a new one; the expired weak pointer tells them apart.
  if (found != entries_.end() && found->second.mesh.expired()) {
    entries_.erase(found);
    found = entries_.end();
  }
  if (found == entries_.end()) {
    Entry entry;
    entry.mesh = mesh;
    entry.gpu.vertexArray = Object::MakeVertexArray();
    entry.gpu.vertexBuffer = Object::MakeBuffer();
    entry.gpu.indexBuffer = Object::MakeBuffer();
    found = entries_.emplace(mesh.get(), std::move(entry)).first;
  }
  GpuMesh& gpu = found->second.gpu;
  // A new entry holds revision 0, so a mesh has to report another number to get its first upload.
  if (gpu.revision != mesh->revision()) Upload(*mesh, gpu);
  return gpu;
}

void MeshCache::Prune() {
  std::erase_if(entries_, [](const auto& item) { return item.second.mesh.expired(); });
}

void MeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  const bool firstUpload = gpu.revision == 0;
  // Bound before the buffers because the vertex array records the index buffer and the attribute
  // layout.
  glBindVertexArray(gpu.vertexArray.get());
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer.get());
  const auto vertexBytes = static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(Vertex));
  // Meshes deformed every frame keep their buffer and only rewrite its contents.
  if (mesh.vertices().size() == gpu.vertexCapacity && !firstUpload) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, vertexBytes, mesh.vertices().data());
  } else {
    // A later upload with a new vertex count marks the mesh as changing, hence the dynamic hint.
    glBufferData(GL_ARRAY_BUFFER, vertexBytes, mesh.vertices().data(), firstUpload ? GL_STATIC_DRAW : GL_DYNAMIC_DRAW);
    gpu.vertexCapacity = mesh.vertices().size();
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer.get());
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
               mesh.indices().data(), GL_STATIC_DRAW);
  // The layout refers to the buffer's name, which stays the same when its storage is replaced, so
  // once is enough.
  if (firstUpload) {
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  }
  glBindVertexArray(0);
  gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
  gpu.revision = mesh.revision();
}

}  // namespace engine::gl

/*
 * Passes GL names between handles and deletes them, so that a name has one owner at a time. Zero
 * marks an empty handle; a move leaves it in the source, which keeps the name from being deleted
 * twice. Making and deleting both need the GL context current.
 */
#include "engine/render/GlObject.hpp"

#include <utility>

namespace engine::gl {

Object& Object::operator=(Object&& other) noexcept {
  if (this != &other) {
    // The name held so far is deleted before it is overwritten; the check above keeps a self-move
    // from deleting its own.
    Release();
    kind_ = other.kind_;
    name_ = std::exchange(other.name_, 0);
  }
  return *this;
}

void Object::Release() {
  if (name_ == 0) return;
  // GL numbers its object types separately, so the name alone does not tell which call to use.
  switch (kind_) {
    case ObjectKind::Buffer: glDeleteBuffers(1, &name_); break;
    case ObjectKind::VertexArray: glDeleteVertexArrays(1, &name_); break;
    case ObjectKind::Texture: glDeleteTextures(1, &name_); break;
    case ObjectKind::Framebuffer: glDeleteFramebuffers(1, &name_); break;
    case ObjectKind::Renderbuffer: glDeleteRenderbuffers(1, &name_); break;
    case ObjectKind::Program: glDeleteProgram(name_); break;
    case ObjectKind::Shader: glDeleteShader(name_); break;
  }
  name_ = 0;
}

Object Object::MakeBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  return {ObjectKind::Buffer, name};
}

Object Object::MakeVertexArray() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  return {ObjectKind::VertexArray, name};
}

Object Object::MakeTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  return {ObjectKind::Texture, name};
}

Object Object::MakeFramebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  return {ObjectKind::Framebuffer, name};
}

Object Object::MakeRenderbuffer() {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  return {ObjectKind::Renderbuffer, name};
}

}  // namespace engine::gl

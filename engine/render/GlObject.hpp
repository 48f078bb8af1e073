#pragma once
// Owning handle for one GL object name; deletes it with the matching call when destroyed.
// Only valid while the GL context that made it is current.
#include <glad/gl.h>

namespace engine::gl {

enum class ObjectKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };

class Object {
 public:
  Object() = default;
  Object(ObjectKind kind, GLuint name) : kind_(kind), name_(name) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  Object(Object&& other) noexcept : kind_(other.kind_), name_(other.name_) { other.name_ = 0; }
  Object& operator=(Object&& other) noexcept;
  ~Object() { Release(); }

  [[nodiscard]] GLuint get() const { return name_; }
  [[nodiscard]] explicit operator bool() const { return name_ != 0; }

  static Object MakeBuffer();
  static Object MakeVertexArray();
  static Object MakeTexture();
  static Object MakeFramebuffer();
  static Object MakeRenderbuffer();

 private:
  void Release();

  ObjectKind kind_ = ObjectKind::Buffer;
  GLuint name_ = 0;
};

}  // namespace engine::gl

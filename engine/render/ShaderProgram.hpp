#pragma once
// A linked GL program built from version-less GLSL bodies: the version line (and ES precision)
// is prepended per dialect, so one source serves GL 3.3 core and GL ES 3.0.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/GlObject.hpp"

namespace engine::gl {

enum class GlslDialect { Desktop330, Es300 };

[[nodiscard]] std::string WithVersionLine(GlslDialect dialect, std::string_view body);

class ShaderProgram {
 public:
  // Logs the compiler's or linker's message under name and returns none on failure.
  static std::optional<ShaderProgram> Build(std::string_view name, GlslDialect dialect, std::string_view vertexBody,
                                            std::string_view fragmentBody);

  void Use() const { glUseProgram(program_.get()); }
  [[nodiscard]] GLuint get() const { return program_.get(); }

  // Uniforms the program does not have are skipped silently (the compiler may drop unused ones).
  void Set(const char* name, int value);
  void Set(const char* name, float value);
  void Set(const char* name, const glm::vec2& value);
  void Set(const char* name, const glm::vec3& value);
  void Set(const char* name, const glm::vec4& value);
  void Set(const char* name, const glm::mat3& value);
  void Set(const char* name, const glm::mat4& value);

 private:
  explicit ShaderProgram(Object program) : program_(std::move(program)) {}
  GLint Location(const char* name);

  Object program_;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gl

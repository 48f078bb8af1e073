/*
 * Turns a pair of GLSL bodies into a linked GL program and feeds its uniforms. Build adds the
 * dialect's header to both bodies, compiles and links them, and on a failure logs GL's message and
 * returns none. Afterwards the Set overloads resolve names through Location and its cache. The
 * glUniform calls write to the program that is current, so Use must come before Set.
 */
#include "engine/render/ShaderProgram.hpp"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.hpp"

namespace engine::gl {
namespace {

std::string InfoLog(GLuint object, bool isProgram) {
  GLint length = 0;
  if (isProgram) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // The reported length counts the terminator and is 0 when there is no log; one zero byte at
  // least keeps data() a valid empty string.
  std::vector<char> text(static_cast<std::size_t>(std::max(length, 1)), '\0');
  if (isProgram) {
    glGetProgramInfoLog(object, length, nullptr, text.data());
  } else {
    glGetShaderInfoLog(object, length, nullptr, text.data());
  }
  return text.data();
}

std::optional<Object> Compile(std::string_view name, GLenum stage, const std::string& source) {
  Object shader(ObjectKind::Shader, glCreateShader(stage));
  // The null length array below makes GL read up to the terminator, hence a std::string here and
  // not a view.
  const char* text = source.c_str();
  glShaderSource(shader.get(), 1, &text, nullptr);
  glCompileShader(shader.get());
  GLint ok = GL_FALSE;
  glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("shader {} ({}) failed to compile: {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
               InfoLog(shader.get(), false));
    return std::nullopt;
  }
  return shader;
}

}  // namespace

// GLSL wants #version ahead of everything but blanks and comments, so defines belong in the body,
// after this header. ES fragment shaders have no default float precision and would not compile
// without one.
std::string WithVersionLine(GlslDialect dialect, std::string_view body) {
  const std::string_view header = dialect == GlslDialect::Desktop330
                                      ? "#version 330 core\n"
                                      : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
  return std::string(header).append(body);
}

std::optional<ShaderProgram> ShaderProgram::Build(std::string_view name, GlslDialect dialect,
                                                  std::string_view vertexBody, std::string_view fragmentBody) {
  // Both stages are compiled before either is checked, so one run reports the errors of both.
  const auto vertex = Compile(name, GL_VERTEX_SHADER, WithVersionLine(dialect, vertexBody));
  const auto fragment = Compile(name, GL_FRAGMENT_SHADER, WithVersionLine(dialect, fragmentBody));
  if (!vertex || !fragment) return std::nullopt;
  Object program(ObjectKind::Program, glCreateProgram());
  glAttachShader(program.get(), vertex->get());
  glAttachShader(program.get(), fragment->get());
  glLinkProgram(program.get());
  GLint ok = GL_FALSE;
  glGetProgramiv(program.get(), GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    log::Error("shader {} failed to link: {}", name, InfoLog(program.get(), true));
    return std::nullopt;
  }
  // The linked program keeps its own executable; an attached shader could not be freed while the
  // program lives.
  glDetachShader(program.get(), vertex->get());
  glDetachShader(program.get(), fragment->get());
  return ShaderProgram(std::move(program));
}

GLint ShaderProgram::Location(const char* name) {
  const auto found = locations_.find(name);
  if (found != locations_.end()) return found->second;
  // A missing uniform gives -1, which is cached too and which glUniform calls ignore.
  const GLint location = glGetUniformLocation(program_.get(), name);
  locations_.emplace(name, location);
  return location;
}

void ShaderProgram::Set(const char* name, int value) { glUniform1i(Location(name), value); }
void ShaderProgram::Set(const char* name, float value) { glUniform1f(Location(name), value); }
void ShaderProgram::Set(const char* name, const glm::vec2& value) { glUniform2fv(Location(name), 1, glm::value_ptr(value)); }
void ShaderProgram::Set(const char* name, const glm::vec3& value) { glUniform3fv(Location(name), 1, glm::value_ptr(value)); }
void ShaderProgram::Set(const char* name, const glm::vec4& value) { glUniform4fv(Location(name), 1, glm::value_ptr(value)); }
// glm stores matrices column by column as GL expects, so no transpose is asked for.
void ShaderProgram::Set(const char* name, const glm::mat3& value) {
  glUniformMatrix3fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::mat4& value) {
  glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace engine::gl

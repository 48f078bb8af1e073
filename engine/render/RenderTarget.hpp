#pragma once
// An offscreen framebuffer: a colour texture (or a multisampled colour buffer) and an optional depth buffer.
#include <optional>

#include <glm/vec2.hpp>

#include "engine/render/GlObject.hpp"

namespace engine::gl {

class RenderTarget {
 public:
  // samples > 1 makes a multisampled target whose colour must be resolved into a plain one to be sampled.
  static std::optional<RenderTarget> Create(glm::ivec2 size, int samples, bool withDepth);

  [[nodiscard]] GLuint framebuffer() const { return framebuffer_.get(); }
  [[nodiscard]] GLuint colorTexture() const { return colorTexture_.get(); }
  [[nodiscard]] glm::ivec2 size() const { return size_; }
  [[nodiscard]] int samples() const { return samples_; }
  [[nodiscard]] bool Matches(glm::ivec2 size, int samples) const { return size_ == size && samples_ == samples; }

  void Bind() const;
  // Copies the colour into another target, scaling with linear filtering when sizes differ.
  void BlitTo(const RenderTarget& destination) const;

 private:
  RenderTarget() = default;

  Object framebuffer_;
  Object colorTexture_;
  Object colorBuffer_;
  Object depthBuffer_;
  glm::ivec2 size_{0};
  int samples_ = 1;
};

}  // namespace engine::gl

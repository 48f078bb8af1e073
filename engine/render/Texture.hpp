#pragma once
// An image kept on the CPU (RGBA8 or a single 8-bit channel), uploaded by the GL backend on first use
// and again after MarkChanged. Rows run bottom to top, as GL reads them.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"

namespace engine {

enum class TextureFormat { Rgba8, Alpha8 };
enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  Texture(glm::ivec2 size, TextureFormat format);
  Texture(glm::ivec2 size, TextureFormat format, std::vector<std::uint8_t> pixels);

  [[nodiscard]] glm::ivec2 size() const { return size_; }
  [[nodiscard]] TextureFormat format() const { return format_; }
  [[nodiscard]] int channels() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
  [[nodiscard]] const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  [[nodiscard]] std::vector<std::uint8_t>& pixels() { return pixels_; }
  [[nodiscard]] std::uint64_t revision() const { return revision_; }

  TextureFilter filter = TextureFilter::Linear;
  bool repeat = false;

  // Out-of-range pixels are ignored; Alpha8 keeps the colour's alpha.
  void SetPixel(glm::ivec2 position, const Color& color);
  [[nodiscard]] Color GetPixel(glm::ivec2 position) const;
  void MarkChanged() { ++revision_; }

 private:
  glm::ivec2 size_;
  TextureFormat format_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
};

}  // namespace engine

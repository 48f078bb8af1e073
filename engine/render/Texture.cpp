/*
 * Stores an image as one flat byte vector, row after row, and converts between its bytes and float
 * colours. The constructors size the vector to fit the image, and pixel access relies on that, so
 * code using the mutable pixels() must keep its length. Writing a pixel does not raise the
 * revision; call MarkChanged after a batch of edits.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Rounds to the nearest step, so 0.5 becomes 128 and a byte read back as a float returns to the
// same byte.
std::uint8_t ToByte(float value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F)); }

std::size_t ByteCount(glm::ivec2 size, TextureFormat format) {
  const std::size_t channels = format == TextureFormat::Rgba8 ? 4 : 1;
  return static_cast<std::size_t>(std::max(size.x, 0)) * static_cast<std::size_t>(std::max(size.y, 0)) * channels;
}

}  // namespace

Texture::Texture(glm::ivec2 size, TextureFormat format)
    : size_(glm::max(size, glm::ivec2(0))), format_(format), pixels_(ByteCount(size, format), 0) {}

Texture::Texture(glm::ivec2 size, TextureFormat format, std::vector<std::uint8_t> pixels)
    : size_(glm::max(size, glm::ivec2(0))), format_(format), pixels_(std::move(pixels)) {
  // Negative sizes already count as zero here. The resize below also cuts surplus bytes.
  const std::size_t expected = ByteCount(size_, format_);
  if (pixels_.size() != expected) {
    log::Error("Texture: {} bytes given for a {}x{} image that needs {}; padded with zeros", pixels_.size(), size_.x,
               size_.y, expected);
    pixels_.resize(expected, 0);
  }
}

void Texture::SetPixel(glm::ivec2 position, const Color& color) {
  if (position.x < 0 || position.y < 0 || position.x >= size_.x || position.y >= size_.y) return;
  // For example, (1, 2) in an RGBA image 4 wide starts at byte (2 * 4 + 1) * 4 = 36.
  const auto index = (static_cast<std::size_t>(position.y) * static_cast<std::size_t>(size_.x) +
                      static_cast<std::size_t>(position.x)) * static_cast<std::size_t>(channels());
  if (format_ == TextureFormat::Alpha8) {
    pixels_[index] = ToByte(color.a);
    return;
  }
  pixels_[index] = ToByte(color.r);
  pixels_[index + 1] = ToByte(color.g);
  pixels_[index + 2] = ToByte(color.b);
  pixels_[index + 3] = ToByte(color.a);
}

Color Texture::GetPixel(glm::ivec2 position) const {
  if (position.x < 0 || position.y < 0 || position.x >= size_.x || position.y >= size_.y) return kClear;
  const auto index = (static_cast<std::size_t>(position.y) * static_cast<std::size_t>(size_.x) +
                      static_cast<std::size_t>(position.x)) * static_cast<std::size_t>(channels());
  // Only alpha was stored, so the colour reads as white.
  if (format_ == TextureFormat::Alpha8) return {1.0F, 1.0F, 1.0F, static_cast<float>(pixels_[index]) / 255.0F};
  return Color(pixels_[index], pixels_[index + 1], pixels_[index + 2], pixels_[index + 3]) / 255.0F;
}

}  // namespace engine

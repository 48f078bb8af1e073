#pragma once
// 2D triangles drawn over the finished 3D image, in screen pixels (origin bottom-left, y up):
// the drawing primitive the UI layer builds its images, fills and text from.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/Texture.hpp"

namespace engine {

struct OverlayVertex {
  glm::vec2 position{0.0F};  // screen pixels
  glm::vec2 uv{0.0F};
  Color color = kWhite;
};

enum class OverlayTextureMode {
  Rgba,           // colour times the texture
  AlphaMask,      // the texture's single channel is coverage (glyph atlases, masks)
  DistanceField,  // the single channel is a signed distance with the edge at 0.5 (scalable text)
};

struct ScissorRect {
  glm::ivec2 origin{0};  // bottom-left, screen pixels
  glm::ivec2 size{0};
};

struct OverlayBatch {
  std::span<const OverlayVertex> vertices;
  std::span<const std::uint32_t> indices;
  std::shared_ptr<const Texture> texture;  // none: plain vertex colour
  OverlayTextureMode mode = OverlayTextureMode::Rgba;
  std::optional<ScissorRect> clip;
};

}  // namespace engine

#pragma once
// The shapes UI images are drawn from, in an element's own units: convex pieces with texture
// coordinates, cut down to an image's fill amount. Rounded shapes and rings are nine-slices of the
// atlas's distance-field circle, so their edges stay smooth at any size.
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiAtlas.hpp"

namespace engine {

struct ShapeVertex {
  glm::vec2 position{0.0F};
  glm::vec2 uv{0.0F};  // atlas texels, or 0..1 across a sprite
};

// A convex polygon, corners in order.
using ShapePiece = std::vector<ShapeVertex>;

// Keeps the part where dot(normal, position) >= offset.
[[nodiscard]] ShapePiece ClipPiece(const ShapePiece& piece, glm::vec2 normal, float offset);

// An axis-aligned rectangle with a linear texture mapping.
[[nodiscard]] ShapePiece QuadPiece(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax);

// A rectangle from the atlas: plain, rounded (cornerRadius), or only a band along its edge (outlineWidth).
[[nodiscard]] std::vector<ShapePiece> AtlasShape(const UiRect& rect, float cornerRadius, float outlineWidth, UiAtlas& atlas);

// The part of the pieces that a fill amount shows (see Image's fillMethod).
[[nodiscard]] std::vector<ShapePiece> ApplyFill(const std::vector<ShapePiece>& pieces, const UiRect& rect, FillMethod method, float amount,
                                                bool reversed);

// The sprite's box inside rect: all of it, or the largest box of the sprite's proportions, centred.
[[nodiscard]] UiRect FitAspect(const UiRect& rect, glm::vec2 spriteSize);

}  // namespace engine

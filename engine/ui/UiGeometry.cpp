/*
 * Builds UI shapes as convex polygons and trims them with half-planes. AtlasShape or QuadPiece
 * produces the pieces, then ApplyFill cuts them: one clip for a straight fill, one or two wedges
 * for a radial one. Texture coordinates are interpolated along with positions at each cut, so
 * trimming reveals less of the picture without squeezing it. Cutting by a half-plane keeps a
 * convex piece convex, which the draw list's triangle fans depend on.
 */
#include "engine/ui/UiGeometry.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace engine {
namespace {

constexpr float kTwoPi = 2.0F * std::numbers::pi_v<float>;

ShapeVertex Lerp(const ShapeVertex& a, const ShapeVertex& b, float t) {
  return {glm::mix(a.position, b.position, t), glm::mix(a.uv, b.uv, t)};
}

// A piece wholly outside the plane comes back empty and is dropped here.
std::vector<ShapePiece> ClipAll(const std::vector<ShapePiece>& pieces, glm::vec2 normal, float offset) {
  std::vector<ShapePiece> kept;
  kept.reserve(pieces.size());
  for (const ShapePiece& piece : pieces) {
    ShapePiece clipped = ClipPiece(piece, normal, offset);
    if (clipped.size() >= 3) kept.push_back(std::move(clipped));
  }
  return kept;
}

// The half-plane through `centre` on one side of the ray from it in direction `ray`.
struct HalfPlane {
  glm::vec2 normal;
  float offset;
};
// Mirroring negates only the normal's x, reflecting the half-plane left to right, so callers pass
// the same unmirrored ray either way. For the ray at twelve o'clock, (0, 1), the normal is (1, 0)
// and keeps the right half; mirrored, it keeps the left.
HalfPlane ClockwiseOf(glm::vec2 ray, glm::vec2 centre, float mirror) {
  const glm::vec2 normal{ray.y * mirror, -ray.x};
  return {normal, glm::dot(normal, centre)};
}
HalfPlane AnticlockwiseOf(glm::vec2 ray, glm::vec2 centre, float mirror) {
  const glm::vec2 normal{-ray.y * mirror, ray.x};
  return {normal, glm::dot(normal, centre)};
}

// Clockwise from twelve o'clock; the mirror turns it anticlockwise.
glm::vec2 Ray(float angle) { return {std::sin(angle), std::cos(angle)}; }

std::vector<ShapePiece> RadialFill(const std::vector<ShapePiece>& pieces, const UiRect& rect, float amount, bool reversed) {
  const glm::vec2 centre = rect.center();
  const float mirror = reversed ? -1.0F : 1.0F;
  const float angle = amount * kTwoPi;
  const auto clip = [](const std::vector<ShapePiece>& in, const HalfPlane& plane) { return ClipAll(in, plane.normal, plane.offset); };
  // Bounds the sweep at its far end. For amount 0.25 the ray is (1, 0) and the normal (0, 1),
  // keeping the upper half; together with the right half that leaves the top-right quarter.
  const HalfPlane end = AnticlockwiseOf(Ray(angle), centre, mirror);
  // A sweep up to half a turn is one convex wedge; a longer one is the first half plus a wedge.
  if (angle <= std::numbers::pi_v<float>) return clip(clip(pieces, ClockwiseOf(Ray(0.0F), centre, mirror)), end);
  std::vector<ShapePiece> result = clip(pieces, ClockwiseOf(Ray(0.0F), centre, mirror));
  // The wedge past six o'clock. For amount 0.75 it is the left half cut to its lower part, which
  // joins the complete right half. Clipping the whole sweep in one go would fail, since more than
  // half a turn is not convex.
  const std::vector<ShapePiece> rest = clip(clip(pieces, ClockwiseOf(Ray(std::numbers::pi_v<float>), centre, mirror)), end);
  result.insert(result.end(), rest.begin(), rest.end());
  return result;
}

std::vector<ShapePiece> SolidShape(const UiRect& rect, float outlineWidth, glm::vec2 solid) {
  if (outlineWidth <= 0.0F) return {QuadPiece(rect, solid, solid)};
  const glm::vec2 size = rect.size();
  // Capped so that opposite strips meet but never overlap: a 100 by 20 rectangle with outline 15
  // gets a band of 10, leaving the side strips no height.
  const float band = std::min(outlineWidth, std::min(size.x, size.y) * 0.5F);
  const glm::vec2 lo = rect.min;
  const glm::vec2 hi = rect.max;
  return {QuadPiece({lo, {hi.x, lo.y + band}}, solid, solid), QuadPiece({{lo.x, hi.y - band}, hi}, solid, solid),
          QuadPiece({{lo.x, lo.y + band}, {lo.x + band, hi.y - band}}, solid, solid),
          QuadPiece({{hi.x - band, lo.y + band}, {hi.x, hi.y - band}}, solid, solid)};
}

}  // namespace

ShapePiece ClipPiece(const ShapePiece& piece, glm::vec2 normal, float offset) {
  ShapePiece out;
  const std::size_t count = piece.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ShapeVertex& a = piece[i];
    const ShapeVertex& b = piece[(i + 1) % count];
    const float da = glm::dot(normal, a.position) - offset;
    const float db = glm::dot(normal, b.position) - offset;
    if (da >= 0.0F) out.push_back(a);
    // The edge crosses the plane, so the signed distances differ and the divisor is not zero:
    // distances 3 and -1 cut at 0.75 of the way from a to b. A corner exactly on the plane can
    // come out twice, which adds no area.
    if ((da >= 0.0F) != (db >= 0.0F)) out.push_back(Lerp(a, b, da / (da - db)));
  }
  return out;
}

ShapePiece QuadPiece(const UiRect& rect, glm::vec2 uvMin, glm::vec2 uvMax) {
  return {{rect.min, uvMin}, {{rect.max.x, rect.min.y}, {uvMax.x, uvMin.y}}, {rect.max, uvMax}, {{rect.min.x, rect.max.y}, {uvMin.x, uvMax.y}}};
}

std::vector<ShapePiece> AtlasShape(const UiRect& rect, float cornerRadius, float outlineWidth, UiAtlas& atlas) {
  const glm::vec2 size = rect.size();
  if (size.x <= 0.0F || size.y <= 0.0F) return {};
  // Held to half the shorter side: a 100 by 40 rectangle asking for radius 50 gets 20, so its ends
  // become half circles.
  const float radius = std::clamp(cornerRadius, 0.0F, std::min(size.x, size.y) * 0.5F);
  const glm::vec2 solid = atlas.Solid().center();
  if (radius <= 0.0F) return SolidShape(rect, outlineWidth, solid);
  const bool outlined = outlineWidth > 0.0F;
  // The band is a fraction of the radius, so a width of 4 on radius 20 asks for 0.2. A width
  // beyond the radius asks for the whole circle.
  const auto circle = atlas.Circle(outlined ? std::min(outlineWidth / radius, 1.0F) : 0.0F);
  if (!circle) return SolidShape(rect, outlineWidth, solid);

  // Corners map onto the circle's quarters, the straight runs onto its middle row and column; the
  // distance field reaches past the edge, so the pieces do too and the edge keeps its soft fringe.
  constexpr float kRadius = UiAtlas::kCircleRadius;
  constexpr float kReach = UiAtlas::kCircleRadius + UiAtlas::kCircleSpread;
  // Scales the texel reach to the element's units: radius 16 draws 32 texels at half size, so the
  // 16 texels of spread become a margin of 8.
  const float margin = radius * UiAtlas::kCircleSpread / kRadius;
  const glm::vec2 centre = circle->center();
  const std::array<float, 4> xs{rect.min.x - margin, rect.min.x + radius, rect.max.x - radius, rect.max.x + margin};
  const std::array<float, 4> ys{rect.min.y - margin, rect.min.y + radius, rect.max.y - radius, rect.max.y + margin};
  const std::array<float, 4> us{centre.x - kReach, centre.x, centre.x, centre.x + kReach};
  const std::array<float, 4> vs{centre.y - kReach, centre.y, centre.y, centre.y + kReach};
  std::vector<ShapePiece> pieces;
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      if (outlined && row == 1 && column == 1) continue;  // a band has no middle
      // Skips runs with no length, such as the middle row when the radius is half the height.
      if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) continue;
      pieces.push_back(QuadPiece({{xs[column], ys[row]}, {xs[column + 1], ys[row + 1]}}, {us[column], vs[row]}, {us[column + 1], vs[row + 1]}));
    }
  }
  return pieces;
}

std::vector<ShapePiece> ApplyFill(const std::vector<ShapePiece>& pieces, const UiRect& rect, FillMethod method, float amount, bool reversed) {
  // A full fill returns the pieces uncut, which also keeps the soft fringe that reaches past the
  // rectangle.
  if (method == FillMethod::None || amount >= 1.0F) return pieces;
  if (amount <= 0.0F) return {};
  const glm::vec2 size = rect.size();
  switch (method) {
    case FillMethod::Horizontal:
      // ClipAll keeps the side its normal points to, so an upper limit on x needs both signs
      // flipped. For x from 10 to 110 and amount 0.3, the plain fill keeps x up to 40 and the
      // reversed one keeps x from 80.
      return reversed ? ClipAll(pieces, {1.0F, 0.0F}, rect.max.x - amount * size.x) : ClipAll(pieces, {-1.0F, 0.0F}, -(rect.min.x + amount * size.x));
    case FillMethod::Vertical:
      return reversed ? ClipAll(pieces, {0.0F, 1.0F}, rect.max.y - amount * size.y) : ClipAll(pieces, {0.0F, -1.0F}, -(rect.min.y + amount * size.y));
    case FillMethod::Radial360: return RadialFill(pieces, rect, amount, reversed);
    case FillMethod::None: break;
  }
  return pieces;
}

// A 200 by 100 sprite in a 100 by 100 rectangle scales by 0.5 to 100 by 50, centred. An empty
// sprite or rectangle returns rect unchanged, which also avoids dividing by zero.
UiRect FitAspect(const UiRect& rect, glm::vec2 spriteSize) {
  const glm::vec2 size = rect.size();
  if (spriteSize.x <= 0.0F || spriteSize.y <= 0.0F || size.x <= 0.0F || size.y <= 0.0F) return rect;
  const float scale = std::min(size.x / spriteSize.x, size.y / spriteSize.y);
  const glm::vec2 half = spriteSize * scale * 0.5F;
  return {rect.center() - half, rect.center() + half};
}

}  // namespace engine

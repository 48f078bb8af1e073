/*
 * Checks the polygon work behind UI images: building a shape, cutting it by a fill, clipping one
 * piece and fitting an aspect ratio. A shape is a list of pieces, each a closed polygon whose
 * vertices carry a position and a texture coordinate. Fill results are judged by total area and by
 * a box they must stay in, not by exact vertices. Both are needed: area can't tell a left fill
 * from a right one, and an empty result lies in any box.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/UiGeometry.hpp"

namespace {

using engine::FillMethod;
using engine::ShapePiece;

// Shoelace formula: the cross products of neighbouring corners add up to twice the area, and the
// modulo closes the polygon. For the 100 by 100 square the sum is 20000, halved to 10000. The sign
// follows the winding, so a clockwise piece would subtract; the positive areas expected below also
// require counter-clockwise pieces.
float Area(const std::vector<ShapePiece>& pieces) {
  float area = 0.0F;
  for (const ShapePiece& piece : pieces) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const glm::vec2 a = piece[i].position;
      const glm::vec2 b = piece[(i + 1) % piece.size()].position;
      area += a.x * b.y - b.x * a.y;
    }
  }
  return area * 0.5F;
}

// Widens the box by a thousandth on each side to absorb rounding. An empty list counts as inside.
bool AllInside(const std::vector<ShapePiece>& pieces, const engine::UiRect& box) {
  for (const ShapePiece& piece : pieces) {
    for (const auto& vertex : piece) {
      if (!engine::UiRect{box.min - glm::vec2(1e-3F), box.max + glm::vec2(1e-3F)}.Contains(vertex.position)) return false;
    }
  }
  return true;
}

constexpr engine::UiRect kSquare{{0.0F, 0.0F}, {100.0F, 100.0F}};

TEST(UiGeometry, FillsCutTheShapeByMethodAmountAndDirection) {
  const std::vector<ShapePiece> square{engine::QuadPiece(kSquare, glm::vec2(0.0F), glm::vec2(1.0F))};
  struct Case {
    FillMethod method;
    float amount;
    bool reversed;
    float area;
    engine::UiRect within;
    const char* what;
  };
  // Radial fills sweep from twelve o'clock about the centre of the box. An eighth is the triangle
  // (50, 50), (50, 100), (100, 100), with area 50 * 50 / 2 = 1250. An amount below zero acts like
  // zero, and without a fill method the amount is ignored.
  const Case cases[] = {
      {FillMethod::None, 0.2F, false, 10000.0F, kSquare, "no fill method draws it all"},
      {FillMethod::Horizontal, 0.3F, false, 3000.0F, {{0, 0}, {30, 100}}, "from the left"},
      {FillMethod::Horizontal, 0.3F, true, 3000.0F, {{70, 0}, {100, 100}}, "from the right"},
      {FillMethod::Vertical, 0.25F, false, 2500.0F, {{0, 0}, {100, 25}}, "from the bottom"},
      {FillMethod::Vertical, 0.25F, true, 2500.0F, {{0, 75}, {100, 100}}, "from the top"},
      {FillMethod::Radial360, 0.125F, false, 1250.0F, {{50, 50}, {100, 100}}, "an eighth: twelve to half past one"},
      {FillMethod::Radial360, 0.25F, false, 2500.0F, {{50, 50}, {100, 100}}, "a quarter clockwise from twelve"},
      {FillMethod::Radial360, 0.25F, true, 2500.0F, {{0, 50}, {50, 100}}, "a quarter anticlockwise"},
      {FillMethod::Radial360, 0.5F, false, 5000.0F, {{50, 0}, {100, 100}}, "half: the right side"},
      {FillMethod::Radial360, 0.625F, false, 6250.0F, kSquare, "past half a turn"},
      {FillMethod::Radial360, 0.999F, false, 9980.0F, kSquare, "almost whole"},
      {FillMethod::Radial360, 1.0F, false, 10000.0F, kSquare, "whole"},
      {FillMethod::Horizontal, 0.0F, false, 0.0F, kSquare, "empty"},
      {FillMethod::Radial360, -1.0F, false, 0.0F, kSquare, "below empty"},
  };
  for (const Case& c : cases) {
    const auto filled = engine::ApplyFill(square, kSquare, c.method, c.amount, c.reversed);
    // The tolerance of 25 covers the rounded figure for 0.999: the missing sliver is about 8
    // units, so the true area is near 9992 rather than 9980.
    EXPECT_NEAR(Area(filled), c.area, 25.0F) << c.what;
    EXPECT_TRUE(AllInside(filled, c.within)) << c.what;
  }
}

TEST(UiGeometry, ClippingKeepsTheTextureMappingLinear) {
  // Over 100 units of position, u runs from 10 to 110 and v from 20 to 220, so u = 10 + x and v =
  // 20 + 2y at any point of the quad.
  const ShapePiece quad = engine::QuadPiece(kSquare, {10.0F, 20.0F}, {110.0F, 220.0F});
  const ShapePiece left = engine::ClipPiece(quad, {-1.0F, 0.0F}, -40.0F);
  // Checked first, because the loop below would pass on an empty piece. Vertices created by the
  // cut at x = 40 must get u = 50.
  ASSERT_EQ(left.size(), 4U);
  for (const auto& vertex : left) {
    EXPECT_NEAR(vertex.uv.x, 10.0F + vertex.position.x, 1e-3F);
    EXPECT_NEAR(vertex.uv.y, 20.0F + vertex.position.y * 2.0F, 1e-3F);
  }
}

TEST(UiGeometry, ShapesFromTheAtlas) {
  engine::UiAtlas atlas;
  EXPECT_EQ(engine::AtlasShape(kSquare, 0.0F, 0.0F, atlas).size(), 1U) << "a plain rectangle is one piece";
  EXPECT_EQ(engine::AtlasShape(kSquare, 0.0F, 10.0F, atlas).size(), 4U) << "a square outline is four bars";
  EXPECT_EQ(engine::AtlasShape(kSquare, 20.0F, 0.0F, atlas).size(), 9U) << "a rounded rectangle is a nine-slice";
  EXPECT_EQ(engine::AtlasShape(kSquare, 20.0F, 6.0F, atlas).size(), 8U) << "a band has no middle";
  // A radius of 500 is held to 50, half the side. The corners then meet, the five slices between
  // them have no width or height, and just the four corners remain.
  EXPECT_EQ(engine::AtlasShape(kSquare, 500.0F, 0.0F, atlas).size(), 4U) << "the radius stops at a circle: no straight runs";
  EXPECT_TRUE(engine::AtlasShape({{0, 0}, {0, 50}}, 10.0F, 0.0F, atlas).empty()) << "nothing for a flat rectangle";

  // A ring half filled lies on the right of its centre only.
  const auto ring = engine::AtlasShape(kSquare, 50.0F, 12.0F, atlas);
  // The fill is measured against the box passed in, not against the single pieces, so one vertical
  // cut at x = 50 applies to the whole ring.
  const auto half = engine::ApplyFill(ring, kSquare, FillMethod::Radial360, 0.5F, false);
  ASSERT_FALSE(half.empty());
  for (const auto& piece : half) {
    for (const auto& vertex : piece) EXPECT_GE(vertex.position.x, 50.0F - 1e-3F);
  }
}

TEST(UiGeometry, PreservedAspectFitsAndCentres) {
  // A square fitted into 200 by 100 gets side 100, which leaves (200 - 100) / 2 = 50 on the left
  // and right.
  const engine::UiRect box = engine::FitAspect({{0, 0}, {200, 100}}, {50.0F, 50.0F});
  EXPECT_EQ(box.min, glm::vec2(50.0F, 0.0F));
  EXPECT_EQ(box.max, glm::vec2(150.0F, 100.0F));
}

}  // namespace

/*
 * Draws the icon by computing a colour for points on a square from -1 to 1, with no image file
 * behind it. DrawAppIcon averages sixteen such points per pixel; Shade decides for each whether it
 * lies outside the tile, on the background, in the shadow or on the ball. The two distance
 * functions give it the tile's outline and the seams. Since shapes are given in proportion to the
 * square, the same picture comes out at any size.
 */
#include "apps/swishvale/AppIcon.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace app {
namespace {

constexpr glm::vec4 kTileTop{0.13f, 0.31f, 0.52f, 1.0f};
constexpr glm::vec4 kTileBottom{0.07f, 0.11f, 0.25f, 1.0f};
constexpr glm::vec4 kBall{0.95f, 0.50f, 0.14f, 1.0f};
constexpr glm::vec4 kSeam{0.22f, 0.10f, 0.04f, 1.0f};
constexpr float kCorner = 0.44f;
constexpr float kBallRadius = 0.66f;
constexpr float kSeamHalfWidth = 0.03f;
// The side seams are arcs of circles centred outside the ball.
constexpr float kSideSeamCentre = 1.12f;
// In units of the ball's radius: 1.12 - 0.80 = 0.32, so the side seams cross the ball's middle
// line about a third of the way out.
constexpr float kSideSeamRadius = 0.80f;

// Signed distance to a square of half-size 1 with rounded corners.
float TileDistance(glm::vec2 p) {
  // At the middle of a side, (1, 0), q is (0.44, -0.56) and the distance is 0. At the corner (1,
  // 1) it is about 0.62 - 0.44 = 0.18, outside the tile.
  const glm::vec2 q = glm::abs(p) - glm::vec2(1.0f - kCorner);
  return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - kCorner;
}

float SeamDistance(glm::vec2 p) {
  const float vertical = std::abs(p.x);
  const float horizontal = std::abs(p.y);
  const float left = std::abs(glm::length(p - glm::vec2(-kSideSeamCentre, 0.0f)) - kSideSeamRadius);
  const float right = std::abs(glm::length(p - glm::vec2(kSideSeamCentre, 0.0f)) - kSideSeamRadius);
  return std::min({vertical, horizontal, left, right});
}

// The colour at a point of the picture, p from -1 to 1 on both axes, y up.
glm::vec4 Shade(glm::vec2 p) {
  if (TileDistance(p) > 0.0f) return glm::vec4(0.0f);
  glm::vec4 colour = glm::mix(kTileBottom, kTileTop, (p.y + 1.0f) * 0.5f);
  const glm::vec2 ballCentre{0.0f, -0.02f};
  const glm::vec2 onBall = p - ballCentre;
  const float fromCentre = glm::length(onBall);
  if (fromCentre > kBallRadius) {
    // A soft shadow under the ball.
    const float shadow = glm::clamp((fromCentre - kBallRadius) / 0.12f, 0.0f, 1.0f);
    return glm::mix(colour * glm::vec4(0.6f, 0.6f, 0.6f, 1.0f), colour, shadow);
  }
  const glm::vec2 unit = onBall / kBallRadius;
  // Lit from the upper left; darker towards the rim.
  const float light = 0.78f + 0.32f * glm::clamp(glm::dot(unit, glm::normalize(glm::vec2(-0.6f, 0.8f))), -1.0f, 1.0f);
  // The sixth power keeps the darkening at the edge: halfway out the factor is still about 0.995,
  // at the rim 0.65.
  const float rim = 1.0f - 0.35f * std::pow(glm::length(unit), 6.0f);
  colour = glm::vec4(glm::vec3(kBall) * light * rim, 1.0f);
  if (SeamDistance(unit) < kSeamHalfWidth / kBallRadius * 1.6f) colour = kSeam;
  return glm::clamp(colour, glm::vec4(0.0f), glm::vec4(1.0f));
}

}  // namespace

engine::Texture DrawAppIcon(int size) {
  size = std::max(size, 1);
  constexpr int kSamples = 4;  // per axis, for smooth edges at every size
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      glm::vec4 sum(0.0f);
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const glm::vec2 at{(static_cast<float>(column) + (static_cast<float>(sx) + 0.5f) / kSamples) / static_cast<float>(size),
                             (static_cast<float>(row) + (static_cast<float>(sy) + 0.5f) / kSamples) / static_cast<float>(size)};
          const glm::vec4 sample = Shade(at * 2.0f - glm::vec2(1.0f));
          // Colour is weighted by alpha before averaging, or the black of transparent samples
          // would darken the tile's edge.
          sum += glm::vec4(glm::vec3(sample) * sample.a, sample.a);
        }
      }
      sum /= static_cast<float>(kSamples * kSamples);
      // Undoes the weighting: with 8 of 16 samples covered, alpha is 0.5 and dividing by it
      // restores the full colour. A fully transparent pixel skips the division by zero.
      const glm::vec3 straight = sum.a > 0.0f ? glm::vec3(sum) / sum.a : glm::vec3(0.0f);
      std::uint8_t* out = &pixels[(static_cast<std::size_t>(row) * size + column) * 4];
      for (int c = 0; c < 3; ++c) out[c] = static_cast<std::uint8_t>(std::lround(glm::clamp(straight[c], 0.0f, 1.0f) * 255.0f));
      out[3] = static_cast<std::uint8_t>(std::lround(sum.a * 255.0f));
    }
  }
  return engine::Texture({size, size}, engine::TextureFormat::Rgba8, std::move(pixels));
}

}  // namespace app

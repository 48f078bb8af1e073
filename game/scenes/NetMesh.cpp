/*
 * Builds a net as one mesh of thin flat ribbons strung between rings of knots. The knot helper
 * turns a row and column into a point, and ribbon appends a quad with four vertices of its own.
 * The loops tie each knot to two in the row below, then close the bottom ring.
 */
#include "game/scenes/NetMesh.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace game::scenes {

std::shared_ptr<engine::Mesh> NetMesh(float topRadius, float bottomRadius, float depth, float strand) {
  constexpr int kAround = 14;
  constexpr int kRows = 4;
  const auto knot = [&](int row, int column) {
    const float t = static_cast<float>(row) / kRows;
    // The square root puts most of the change in width near the top: a quarter of the way down,
    // half of it is done.
    const float radius = topRadius + (bottomRadius - topRadius) * std::sqrt(t);
    const float shift = row % 2 == 0 ? 0.0F : 0.5F;
    const float angle = glm::two_pi<float>() * (static_cast<float>(column) + shift) / kAround;
    return glm::vec3(std::cos(angle) * radius, -depth * t, std::sin(angle) * radius);
  };
  std::vector<engine::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  const auto ribbon = [&](const glm::vec3& from, const glm::vec3& to) {
    const glm::vec3 along = to - from;
    glm::vec3 side = glm::cross(along, glm::vec3(0.0F, 0.0F, 1.0F));
    // A strand running along z has a zero cross product that can't be normalised, so its width
    // falls back to x.
    side = glm::length(side) > 1e-5F ? glm::normalize(side) * (strand * 0.5F) : glm::vec3(strand * 0.5F, 0.0F, 0.0F);
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const glm::vec3 normal{0.0F, 0.0F, 1.0F};
    vertices.push_back({from - side, normal, {0.0F, 0.0F}});
    vertices.push_back({from + side, normal, {1.0F, 0.0F}});
    vertices.push_back({to + side, normal, {1.0F, 1.0F}});
    vertices.push_back({to - side, normal, {0.0F, 1.0F}});
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  };
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kAround; ++column) {
      const int lean = row % 2 == 0 ? -1 : 1;
      ribbon(knot(row, column), knot(row + 1, column));
      // Odd rows sit half a column round, so the two strands straddle the knot. Adding kAround
      // keeps the index from going negative: column 0 leaning by -1 gives 13.
      ribbon(knot(row, column), knot(row + 1, (column + lean + kAround) % kAround));
    }
  }
  for (int column = 0; column < kAround; ++column) ribbon(knot(kRows, column), knot(kRows, (column + 1) % kAround));
  return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace game::scenes

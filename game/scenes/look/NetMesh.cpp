#include "game/scenes/look/NetMesh.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace game::scenes {
namespace {

constexpr int kAround = 16;
constexpr int kRows = 5;
// Sides of each strand's tube: enough for the light to round it, few enough for a net of many strands.
constexpr int kSides = 6;

// Appends a round strand from one knot to the next: a tube with normals pointing out of its axis, so
// the light shades it like a cord from any side, lengthened by its radius at both ends so neighbouring
// strands overlap at their knot instead of leaving a notch.
void AddStrand(std::vector<engine::Vertex>& vertices, std::vector<std::uint32_t>& indices, glm::vec3 from, glm::vec3 to, float radius) {
  const glm::vec3 axis = glm::normalize(to - from);
  from -= axis * radius;
  to += axis * radius;
  const glm::vec3 helper = std::abs(axis.y) < 0.9F ? glm::vec3(0.0F, 1.0F, 0.0F) : glm::vec3(1.0F, 0.0F, 0.0F);
  const glm::vec3 side = glm::normalize(glm::cross(axis, helper));
  const glm::vec3 up = glm::cross(side, axis);
  const auto base = static_cast<std::uint32_t>(vertices.size());
  for (int i = 0; i < kSides; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / kSides;
    const glm::vec3 normal = side * std::cos(angle) + up * std::sin(angle);
    const float u = static_cast<float>(i) / kSides;
    vertices.push_back({from + normal * radius, normal, {u, 0.0F}});
    vertices.push_back({to + normal * radius, normal, {u, 1.0F}});
  }
  for (int i = 0; i < kSides; ++i) {
    const std::uint32_t a = base + static_cast<std::uint32_t>(i * 2);
    const std::uint32_t b = base + static_cast<std::uint32_t>(((i + 1) % kSides) * 2);
    indices.insert(indices.end(), {a, b, b + 1, a, b + 1, a + 1});
  }
}

}  // namespace

std::shared_ptr<engine::Mesh> NetMesh(float topRadius, float bottomRadius, float depth, float strand) {
  const auto knot = [&](int row, int column) {
    const float t = static_cast<float>(row) / kRows;
    const float radius = topRadius + (bottomRadius - topRadius) * std::sqrt(t);
    const float shift = row % 2 == 0 ? 0.0F : 0.5F;
    const float angle = glm::two_pi<float>() * (static_cast<float>(column) + shift) / kAround;
    return glm::vec3(std::cos(angle) * radius, -depth * t, std::sin(angle) * radius);
  };
  std::vector<engine::Vertex> vertices;
  std::vector<std::uint32_t> indices;
  const float radius = strand * 0.5F;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kAround; ++column) {
      const int lean = row % 2 == 0 ? -1 : 1;
      AddStrand(vertices, indices, knot(row, column), knot(row + 1, column), radius);
      AddStrand(vertices, indices, knot(row, column), knot(row + 1, (column + lean + kAround) % kAround), radius);
    }
  }
  for (int column = 0; column < kAround; ++column) AddStrand(vertices, indices, knot(kRows, column), knot(kRows, (column + 1) % kAround), radius);
  return std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
}

}  // namespace game::scenes

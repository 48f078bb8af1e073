/*
 * Builds each shape as a vertex list and a triangle index list, then moves both into a shared
 * Mesh. The round shapes step through equal angles and use minus the sine for z, so a rising angle
 * turns counter-clockwise seen from above. Their first and last columns share positions but are
 * stored separately, since one vertex cannot carry both u 0 and u 1. Low segment, ring and side
 * counts are raised to a minimum; sizes are used as given.
 */
#include "engine/render/Primitives.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine::primitives {
namespace {

using Indices = std::vector<std::uint32_t>;

// Two triangles over the grid cell whose corners are a (bottom-left), b, c, d counter-clockwise.
void AddQuadIndices(Indices& indices, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // The cell is split along the diagonal from a to c. Both triangles keep the turning sense of the
  // corners, so passing them clockwise would flip the face.
  indices.insert(indices.end(), {a, b, c, a, c, d});
}

}  // namespace

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  segments = std::max(segments, 3);
  rings = std::max(rings, 2);
  std::vector<Vertex> vertices;
  Indices indices;
  // One extra column closes the seam and one extra ring holds the second pole: 48 segments and 24
  // rings give 49 x 25 = 1225 vertices.
  vertices.reserve(static_cast<std::size_t>((segments + 1) * (rings + 1)));
  for (int ring = 0; ring <= rings; ++ring) {
    const float v = static_cast<float>(ring) / static_cast<float>(rings);
    const float polar = glm::pi<float>() * (1.0F - v);  // south pole first
    // Exactly on the axis at the poles, so the pole's vertices coincide.
    const float radial = ring == 0 || ring == rings ? 0.0F : std::sin(polar);
    const float height = ring == 0 ? -1.0F : (ring == rings ? 1.0F : std::cos(polar));
    for (int segment = 0; segment <= segments; ++segment) {
      const float u = static_cast<float>(segment) / static_cast<float>(segments);
      const float azimuth = glm::two_pi<float>() * u;
      // Radial and height are the sine and cosine of one angle, so this has unit length and only
      // needs scaling by radius to become the position.
      const glm::vec3 normal{radial * std::cos(azimuth), height, -radial * std::sin(azimuth)};
      vertices.push_back({normal * radius, normal, {u, v}});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (int ring = 0; ring < rings; ++ring) {
    for (int segment = 0; segment < segments; ++segment) {
      // Here a is the cell's bottom-left corner; adding 1 moves along the ring and adding row
      // moves up to the next ring.
      const auto a = static_cast<std::uint32_t>(ring) * row + static_cast<std::uint32_t>(segment);
      // The cells touching a pole are triangles; their other half would have no area.
      if (ring != 0) indices.insert(indices.end(), {a, a + 1, a + 1 + row});
      // In the top ring a + row and a + 1 + row both lie on the pole, so this half is left out
      // there; the bottom ring drops the other half. The default sizes give 2 x 48 x 23 = 2208
      // triangles.
      if (ring != rings - 1) indices.insert(indices.end(), {a, a + 1 + row, a + row});
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Box(const glm::vec3& size) {
  const glm::vec3 h = size * 0.5F;
  struct Face {
    glm::vec3 normal, right, up;
  };
  // In each entry right cross up equals normal. That is what makes the corners below run
  // counter-clockwise seen from outside, so a changed axis must keep it.
  const std::array<Face, 6> faces{{
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
      {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
      {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
  }};
  std::vector<Vertex> vertices;
  Indices indices;
  for (const Face& face : faces) {
    // Faces share no vertices, because a box corner needs three different normals; the mesh has 24
    // vertices, not 8.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    const std::array<glm::vec2, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
    for (const glm::vec2& corner : corners) {
      // The sum is 1 or -1 on each axis, so h scales it to a corner. For size (2, 4, 6), corner
      // (1, -1) of the +x face gives (1, -1, -1) and ends at (1, -2, -3).
      const glm::vec3 position = (face.normal + face.right * corner.x + face.up * corner.y) * h;
      vertices.push_back({position, face.normal, (corner + 1.0F) * 0.5F});
    }
    AddQuadIndices(indices, base, base + 1, base + 2, base + 3);
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments, bool capped) {
  segments = std::max(segments, 3);
  const float halfHeight = height * 0.5F;
  std::vector<Vertex> vertices;
  Indices indices;
  for (int segment = 0; segment <= segments; ++segment) {
    const float u = static_cast<float>(segment) / static_cast<float>(segments);
    const float angle = glm::two_pi<float>() * u;
    const glm::vec3 normal{std::cos(angle), 0.0F, -std::sin(angle)};
    // Vertices go in as bottom and top pairs, so even indices lie on the bottom edge and odd ones
    // on the top; the side's indices rely on this.
    vertices.push_back({normal * radius + glm::vec3(0, -halfHeight, 0), normal, {u, 0.0F}});
    vertices.push_back({normal * radius + glm::vec3(0, halfHeight, 0), normal, {u, 1.0F}});
  }
  for (int segment = 0; segment < segments; ++segment) {
    const auto a = static_cast<std::uint32_t>(segment * 2);
    // Segment 3 has a = 6 and joins 6, 8, 9 and 7: bottom left, bottom right, top right, top left.
    AddQuadIndices(indices, a, a + 2, a + 3, a + 1);
  }
  if (!capped) return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
  for (const float side : {-1.0F, 1.0F}) {
    const glm::vec3 normal{0.0F, side, 0.0F};
    // The caps need their own rim vertices, as their normals point along y and the side's point
    // outwards. With 32 segments the side takes 66 vertices, so the centres are 66 and 100.
    const auto centre = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back({normal * halfHeight, normal, {0.5F, 0.5F}});
    for (int segment = 0; segment <= segments; ++segment) {
      const float angle = glm::two_pi<float>() * static_cast<float>(segment) / static_cast<float>(segments);
      const glm::vec2 rim{std::cos(angle), -std::sin(angle)};
      vertices.push_back({{rim.x * radius, side * halfHeight, rim.y * radius}, normal, rim * 0.5F + 0.5F});
    }
    for (int segment = 0; segment < segments; ++segment) {
      const auto a = centre + 1 + static_cast<std::uint32_t>(segment);
      // The rim runs counter-clockwise seen from above but clockwise from below, so the bottom cap
      // swaps two indices to face down.
      if (side > 0.0F) {
        indices.insert(indices.end(), {centre, a, a + 1});
      } else {
        indices.insert(indices.end(), {centre, a + 1, a});
      }
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Torus(float majorRadius, float minorRadius, int segments, int sides) {
  segments = std::max(segments, 3);
  sides = std::max(sides, 3);
  std::vector<Vertex> vertices;
  Indices indices;
  for (int segment = 0; segment <= segments; ++segment) {
    const float u = static_cast<float>(segment) / static_cast<float>(segments);
    const float angle = glm::two_pi<float>() * u;
    const glm::vec3 outward{std::cos(angle), 0.0F, -std::sin(angle)};
    for (int side = 0; side <= sides; ++side) {
      const float v = static_cast<float>(side) / static_cast<float>(sides);
      const float tubeAngle = glm::two_pi<float>() * v;
      // Outward and the y axis are perpendicular unit vectors, so this mix of cosine and sine
      // stays unit length.
      const glm::vec3 normal = outward * std::cos(tubeAngle) + glm::vec3(0.0F, std::sin(tubeAngle), 0.0F);
      // Tube angle 0 is the outer edge and half a turn the inner one: with the default radii, 0.55
      // and 0.45 from the axis.
      vertices.push_back({outward * majorRadius + normal * minorRadius, normal, {u, v}});
    }
  }
  // A row is one ring around the tube, so a + row is the same side on the next segment.
  const auto row = static_cast<std::uint32_t>(sides + 1);
  for (int segment = 0; segment < segments; ++segment) {
    for (int side = 0; side < sides; ++side) {
      const auto a = static_cast<std::uint32_t>(segment) * row + static_cast<std::uint32_t>(side);
      AddQuadIndices(indices, a, a + row, a + row + 1, a + 1);
    }
  }
  return std::make_shared<Mesh>(std::move(vertices), std::move(indices));
}

std::shared_ptr<Mesh> Quad(const glm::vec2& size) {
  const glm::vec2 h = size * 0.5F;
  const glm::vec3 normal{0.0F, 0.0F, 1.0F};
  std::vector<Vertex> vertices{
      {{-h.x, -h.y, 0.0F}, normal, {0.0F, 0.0F}},
      {{h.x, -h.y, 0.0F}, normal, {1.0F, 0.0F}},
      {{h.x, h.y, 0.0F}, normal, {1.0F, 1.0F}},
      {{-h.x, h.y, 0.0F}, normal, {0.0F, 1.0F}},
  };
  return std::make_shared<Mesh>(std::move(vertices), Indices{0, 1, 2, 0, 2, 3});
}

}  // namespace engine::primitives

/*
 * Checks the generated meshes for the properties that lighting and back-face culling rely on. A
 * table pairs each shape with a function that gives the outward direction at a surface point. One
 * loop then compares both the vertex normals and the triangle winding with that direction. A
 * second test compares the bounds with the requested sizes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/geometric.hpp>

#include "engine/render/Primitives.hpp"

namespace {

struct Shape {
  std::string name;
  std::function<std::shared_ptr<engine::Mesh>()> make;
  // The direction a front face must point at this point of the surface.
  std::function<glm::vec3(const glm::vec3&)> outward;
};

// Outward on a torus means away from the nearest point of the ring inside the tube. At (0.4, 0, 0)
// that point is (0.5, 0, 0), so the result points towards the hole, where the direction from the
// origin would be wrong. The 0.5 must match the ring radius in the table below.
glm::vec3 TorusOutward(const glm::vec3& p) {
  // A point on the axis has no nearest ring point, and normalising a zero vector would give NaN.
  const glm::vec3 ring = glm::length(glm::vec3(p.x, 0.0F, p.z)) > 0.0F ? glm::normalize(glm::vec3(p.x, 0.0F, p.z)) * 0.5F
                                                                        : glm::vec3(0.0F);
  return p - ring;
}

glm::vec3 FromCentre(const glm::vec3& p) { return p; }  // for convex shapes around the origin

// Every shape: unit normals pointing out, indices in range, triangles wound counter-clockwise seen from outside
// (back-face culling drops any that are not).
TEST(Primitives, FacesPointOutwardWithUnitNormals) {
  const Shape shapes[] = {
      {"sphere", [] { return engine::primitives::Sphere(0.5F, 24, 12); }, FromCentre},
      {"box", [] { return engine::primitives::Box({1.0F, 2.0F, 3.0F}); }, FromCentre},
      {"cylinder", [] { return engine::primitives::Cylinder(0.5F, 1.0F, 16); }, FromCentre},
      {"torus", [] { return engine::primitives::Torus(0.5F, 0.1F, 24, 8); }, TorusOutward},
      {"quad", [] { return engine::primitives::Quad({2.0F, 1.0F}); }, [](const glm::vec3&) { return glm::vec3(0, 0, 1); }},
  };
  for (const Shape& shape : shapes) {
    const auto mesh = shape.make();
    const auto& v = mesh->vertices();
    const auto& indices = mesh->indices();
    // The loop below reads three indices at a time, so a remainder would take it past the end.
    ASSERT_EQ(indices.size() % 3, 0U) << shape.name;
    for (const engine::Vertex& vertex : v) {
      EXPECT_NEAR(glm::length(vertex.normal), 1.0F, 1e-4F) << shape.name;
      // Only the side is checked, not the exact direction, so smooth and flat normals both pass.
      EXPECT_GT(glm::dot(vertex.normal, shape.outward(vertex.position)), 0.0F) << shape.name;
    }
    int wrong = 0;
    for (std::size_t i = 0; i < indices.size(); i += 3) {
      // This has to stop the test before the indices are used to look up positions.
      ASSERT_LT(std::max({indices[i], indices[i + 1], indices[i + 2]}), v.size()) << shape.name;
      const glm::vec3 a = v[indices[i]].position, b = v[indices[i + 1]].position, c = v[indices[i + 2]].position;
      // The cross product points towards the viewer who sees a, b, c counter-clockwise, and its
      // length is twice the triangle's area. A length near zero therefore reveals a collapsed
      // triangle.
      const glm::vec3 face = glm::cross(b - a, c - a);
      EXPECT_GT(glm::length(face), 1e-7F) << shape.name << " has a triangle without area";
      // The direction is taken at the triangle's centre. Faults are counted, so a shape wound the
      // wrong way gives one message and not hundreds.
      if (glm::dot(face, shape.outward((a + b + c) / 3.0F)) <= 0.0F) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << shape.name;
  }
}

TEST(Primitives, BoundsMatchTheRequestedSize) {
  const auto box = engine::primitives::Box({1.0F, 2.0F, 3.0F});
  EXPECT_EQ(box->bounds().Size(), glm::vec3(1.0F, 2.0F, 3.0F));
  const auto torus = engine::primitives::Torus(0.5F, 0.1F);
  // The ring radius plus the tube radius gives 0.5 + 0.1 = 0.6 sideways, while the height is the
  // tube radius alone.
  EXPECT_NEAR(torus->bounds().max.x, 0.6F, 1e-4F);
  EXPECT_NEAR(torus->bounds().max.y, 0.1F, 1e-4F);
}

}  // namespace

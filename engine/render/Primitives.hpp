#pragma once
// Meshes built in code, centred on the origin, counter-clockwise front faces.
// Orientation: y is up; a quad faces +z (towards a camera with the default rotation).
#include <memory>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.hpp"

namespace engine::primitives {

// Longitude/latitude sphere; u runs once around the equator, v from the south pole (0) to the north (1).
std::shared_ptr<Mesh> Sphere(float radius = 0.5F, int segments = 48, int rings = 24);
std::shared_ptr<Mesh> Box(const glm::vec3& size = glm::vec3(1.0F));
// Upright along y, with caps when asked.
std::shared_ptr<Mesh> Cylinder(float radius = 0.5F, float height = 1.0F, int segments = 32, bool capped = true);
// Lying in the xz plane: majorRadius to the tube's centre, minorRadius of the tube.
std::shared_ptr<Mesh> Torus(float majorRadius = 0.5F, float minorRadius = 0.05F, int segments = 48, int sides = 12);
std::shared_ptr<Mesh> Quad(const glm::vec2& size = glm::vec2(1.0F));

}  // namespace engine::primitives

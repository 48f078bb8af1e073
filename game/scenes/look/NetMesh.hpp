#pragma once
// The basket's net as a mesh of its own, so the backboard's look only places and sways it.
#include <memory>

#include "engine/render/Mesh.hpp"

namespace game::scenes {

// A hanging net of diamond mesh: rows of knots around a narrowing ring, joined by round strands of
// the given thickness. The top ring sits at y = 0 and the net hangs to y = -depth.
[[nodiscard]] std::shared_ptr<engine::Mesh> NetMesh(float topRadius, float bottomRadius, float depth, float strand);

}  // namespace game::scenes

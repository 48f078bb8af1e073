#pragma once
// FNV-1a over the bits of every float of the poses added, so a change in the last bit of any pose shows:
// the known answer of a seeded run.
#include <bit>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.hpp"

namespace testsupport {

class PoseHash {
 public:
  void Add(const engine::Transform& transform) {
    const glm::vec3 position = transform.WorldPosition();
    const glm::quat rotation = transform.WorldRotation();
    for (const float value : {position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z}) Add(value);
  }
  [[nodiscard]] std::uint64_t value() const { return hash_; }

 private:
  void Add(float value) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash_ ^= (std::bit_cast<std::uint32_t>(value) >> shift) & 0xFFU;
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

}  // namespace testsupport

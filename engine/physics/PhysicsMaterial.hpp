#pragma once
// How a collider's surface bounces and grips. Two touching colliders combine their values by the
// stricter of their two combine rules (Maximum over Multiply over Minimum over Average).
#include <algorithm>

namespace engine {

enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
  float bounciness = 0.0F;  // 0: no bounce, 1: no energy lost
  float friction = 0.6F;
  MaterialCombine bounceCombine = MaterialCombine::Average;
  MaterialCombine frictionCombine = MaterialCombine::Average;
};

[[nodiscard]] constexpr float CombineMaterial(float a, MaterialCombine ruleA, float b, MaterialCombine ruleB) {
  switch (std::max(ruleA, ruleB)) {
    case MaterialCombine::Average: return (a + b) * 0.5F;
    case MaterialCombine::Minimum: return std::min(a, b);
    case MaterialCombine::Multiply: return a * b;
    case MaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5F;
}

}  // namespace engine

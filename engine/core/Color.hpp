#pragma once
// RGBA colour with components in 0..1.
#include <glm/vec4.hpp>

namespace engine {
using Color = glm::vec4;

inline constexpr Color kWhite{1.0F, 1.0F, 1.0F, 1.0F};
inline constexpr Color kBlack{0.0F, 0.0F, 0.0F, 1.0F};
inline constexpr Color kClear{0.0F, 0.0F, 0.0F, 0.0F};
}  // namespace engine

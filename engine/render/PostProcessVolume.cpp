/*
 * Limits the weight as it is stored: 1.5 becomes 1.
 */
#include "engine/render/PostProcessVolume.hpp"

#include <algorithm>

namespace engine {

void PostProcessVolume::SetWeight(float weight) { weight_ = std::clamp(weight, 0.0F, 1.0F); }

}  // namespace engine

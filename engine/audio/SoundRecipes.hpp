#pragma once
// The sounds synthesised at start-up for a casual ball game: soft and short, tuned to sit together.
#include <vector>

#include "engine/audio/SoundSynth.hpp"

namespace engine {

// Named "tap", "bounce", "rimHit", "coin", "cheerSting", "buttonClick".
[[nodiscard]] std::vector<SoundRecipe> StandardSoundRecipes();

}  // namespace engine

#pragma once
// The scene's colour grade and vignette: a touch warmer and richer than the raw render, with soft dark
// corners that hold the eye on the play field, faded in over the first seconds by PostProcessTweener.
#include "engine/core/World.hpp"

namespace game::scenes {

void AddPostProcessFadeIn(engine::World& world);

}  // namespace game::scenes

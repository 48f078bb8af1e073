#pragma once
// The long-lived managers' templates, shared by every scene's InitManagers.
#include "engine/core/World.hpp"

namespace game::scenes {

// Adds the boot object with InitManagers to the scene being built, and puts the theme in the
// player's chosen palette and text size.
void AddInitManagers(engine::World& world);

}  // namespace game::scenes

#pragma once
// The keyboard focus's mark on its own canvas over every screen of the scene "Game" (the ads and
// the privacy form included): "FocusRingCanvas" with "focusRing".
#include "engine/core/World.hpp"
#include "game/scenes/GameHud.hpp"

namespace game::scenes {

void AddFocusRing(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes

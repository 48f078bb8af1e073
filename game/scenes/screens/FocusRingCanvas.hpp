#pragma once
// The keyboard focus's mark on its own canvas over every screen of the scenes "Game" (the ads and
// the privacy form included) and "Game_Network": "FocusRingCanvas" with "focusRing".
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

void AddFocusRing(engine::World& world, const HudRefs& hud);
// The same over the two-player scene's screens, whose canvases match width and height by that share.
void AddFocusRing(engine::World& world, float matchWidthOrHeight);

}  // namespace game::scenes

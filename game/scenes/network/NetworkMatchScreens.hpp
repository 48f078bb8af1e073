#pragma once
// The match's own screens and round controller in the two-player scene: the rounds, the score sheet
// (one row per round and player) and the winner page with the rematch handshake and the way home,
// dressed in the game's theme. Built after the lobby and the play field, which it links to: the lobby
// starts the rounds and holds the names, the play field counts the goals and runs the countdown.
#include "engine/core/World.hpp"
#include "game/scenes/network/NetworkLobby.hpp"
#include "game/scenes/network/NetworkPlayfield.hpp"

namespace game::scenes {

// Objects by name: "scoreSheetContinueButton" (the score sheet); "rematchButton", "winnerHomeButton",
// "acceptRematchButton", "denyRematchButton" (the winner page).
void AddNetworkMatchScreens(engine::World& world, const NetworkLobby& lobby, const NetworkPlayfieldRefs& playfield);

}  // namespace game::scenes

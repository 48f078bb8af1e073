#include "game/scenes/NetworkScene.hpp"

#include "engine/core/GameObject.hpp"
#include "game/scenes/screens/ButtonClicks.hpp"
#include "game/scenes/screens/FocusRingCanvas.hpp"
#include "game/scenes/Managers.hpp"
#include "game/scenes/network/NetworkHazards.hpp"
#include "game/scenes/network/NetworkLobby.hpp"
#include "game/scenes/network/NetworkMatchScreens.hpp"
#include "game/scenes/network/NetworkPlayfield.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game::scenes {

// The scene is composed of parts built one after another: the lobby first (the other parts hand it
// their objects: the rounds, the ball manager's spawn notice), then the play field, the hazards and
// the match's screens, each with one call; the lobby wakes last, once every reference is set.
void BuildNetworkScene(engine::World& world) {
  // The networking layer lives as long as the world; the first visit to this scene brings it.
  if (world.FindSystem<netcode::NetworkManager>() == nullptr) world.AddSystem<netcode::NetworkManager>(world);
  AddInitManagers(world);
  world.CreateObject("Main Camera").tag = "MainCamera";

  const NetworkLobby lobby = BuildNetworkLobby(world);
  const NetworkPlayfieldRefs playfield = BuildNetworkPlayfield(world, lobby);
  AddNetworkHazards(world);
  AddNetworkMatchScreens(world, lobby, playfield);

  ActivateNetworkLobby(lobby);
  AddButtonClicks(world);
  // A pad or the keyboard reaches the lobby's and the match's buttons as on the single-player screens.
  AddFocusRing(world, 0.5F);
}

}  // namespace game::scenes

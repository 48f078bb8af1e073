#pragma once
// The lobby of "Game_Network" built in code: the ad gate, the sign-in indicator, the choice to host or
// join, the host's code page with its Share button, the friend's code page, the name input, the
// connection pop-up, the players' names shown during the match, and the connection managers.
//
// Objects by name: "continueButton", "gateBackButton" (the gate); "hostButton", "joinButton",
// "mainBackButton" (the choice); "hostCodeField", "shareButton", "hostJoinStat", "startGameButton",
// "hostBackButton" (the host's page); "clientCodeInputField", "joinGameButton", "clientJoinStat",
// "clientBackButton" (the friend's page); "playerName"; "closeNotificationButton", "homeButton" (the
// pop-up); "inGameHostPlayerName", "inGameClientPlayerName".
#include "engine/core/World.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"

namespace game::scenes {

// Canvas sorting orders of the two-player scene: the match's screens sit between the names and the
// lobby, which covers them while it shows; the pop-up is above everything but an ad.
inline constexpr int kNetworkMatchNamesOrder = 15;
inline constexpr int kNetworkLobbyOrder = 40;
inline constexpr int kNetworkPopUpOrder = 50;

// What the other parts of the scene hand their objects to. The lobby's objects stay inactive (their
// components not yet awake) until ActivateNetworkLobby, so builders may still set the lobby's
// references: challengeManager_Network, playerSpawnedBroadcast.
struct NetworkLobby {
  MenuManager_Network& menu;
  NotificationPopUp_Network& popUp;
  engine::GameObject& lobbyCanvas;
  engine::GameObject& popUpCanvas;
  engine::GameObject& namesCanvas;
  engine::GameObject& connection;
};

NetworkLobby BuildNetworkLobby(engine::World& world);
void ActivateNetworkLobby(const NetworkLobby& lobby);

}  // namespace game::scenes

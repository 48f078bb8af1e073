/*
 * Hands a message to the scene's pop-up through its instance; with no pop-up the message is
 * dropped silently.
 */
#include "game/multiplayer/connection/ConnectionPopUps.hpp"

#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"

namespace game {

void ShowConnectionPopUp(bool isError, const std::string& message) {
  if (NotificationPopUp_Network::instance != nullptr) NotificationPopUp_Network::instance->ShowNetworkMessagePopUp(isError, message);
}

}  // namespace game

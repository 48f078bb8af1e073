/*
 * Forwards each call to the hoop manager; with no manager set, the query answers false and the
 * commands do nothing, so callers need no check.
 */
#include "game/multiplayer/objects/MatchHoopLink_Network.hpp"

namespace game {

bool MatchHoopLink_Network::HasActiveHoop() const { return hoopManager_Network && hoopManager_Network->HasActiveHoop(); }

void MatchHoopLink_Network::InitiateHoopOnServer() {
  if (hoopManager_Network) hoopManager_Network->InitiateHoopOnServer();
}

void MatchHoopLink_Network::EnableHoop() {
  if (hoopManager_Network) hoopManager_Network->EnableHoop();
}

void MatchHoopLink_Network::DisableHoop() {
  if (hoopManager_Network) hoopManager_Network->DisableHoop();
}

}  // namespace game

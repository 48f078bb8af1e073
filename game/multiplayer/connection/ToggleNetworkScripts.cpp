/*
 * Applies the multiplayer flag to two component lists, once on waking from the game manager's
 * current value and again on each mode broadcast, so a scene that wakes after the mode was chosen
 * still starts with the right components.
 */
#include "game/multiplayer/connection/ToggleNetworkScripts.hpp"

#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"

namespace game {

namespace {

void SetAll(const std::vector<engine::Ref<engine::Component>>& scripts, bool enabled) {
  for (const auto& script : scripts) {
    if (script) script->SetEnabled(enabled);
  }
}

}  // namespace

void ToggleNetworkScripts::Awake() {
  if (GameManager::instance != nullptr) OnNetworkModeToggled(GameManager::instance->isMultiplayer);
  Bind(GameManager::NetworkModeToggledBroadcast, [this](bool isMultiplayer) { OnNetworkModeToggled(isMultiplayer); });
}

void ToggleNetworkScripts::OnNetworkModeToggled(bool isMultiplayer) {
  SetAll(isMultiplayer ? nonNetworkScripts : networkScripts, false);
  SetAll(isMultiplayer ? networkScripts : nonNetworkScripts, true);
}

}  // namespace game

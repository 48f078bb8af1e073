#pragma once
// Switches a scene between its single-player and two-player components, following isMultiplayer of
// GameManager: the list that does not apply is disabled first, then the other enabled, so a component
// in both lists ends enabled.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class ToggleNetworkScripts : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Component>> networkScripts;
  std::vector<engine::Ref<engine::Component>> nonNetworkScripts;

  void OnNetworkModeToggled(bool isMultiplayer);

 protected:
  void Awake() override;
};

}  // namespace game

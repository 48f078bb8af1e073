#pragma once
// What the main menu offers the components that start a level from below the menus (a challenge
// card's loader): hide it and start a level in a mode. MenuManager is the one main menu.
#include "engine/core/Component.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class MainMenu : public engine::Component {
 public:
  virtual void StartGame(GameModes gameMode) = 0;
  virtual void HideMenu() = 0;
};

}  // namespace game

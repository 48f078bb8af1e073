#pragma once
// The ball shop's panel.
#include "game/shop/ShopPanel.hpp"

namespace game {

class BallsInventory : public ShopPanel {
 public:
  void OpenBallsInventory() { Open(); }
  void CloseBallsInventory() { Close(); }
};

}  // namespace game

#pragma once
// The backboard shop's panel.
#include "game/shop/ShopPanel.hpp"

namespace game {

class BackboardInventory : public ShopPanel {
 public:
  void OpenBackboardInventory() { Open(); }
  void CloseBackboardInventory() { Close(); }
};

}  // namespace game

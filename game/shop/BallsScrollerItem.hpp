#pragma once
// On each ball showcase model: the catalogue entry it shows and whether the player owns it.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class BallsScrollerItem : public engine::Component {
 public:
  std::string ballName;
  std::string balldesc;
  std::int32_t cost = 0;
  bool isPurchased = false;
};

}  // namespace game

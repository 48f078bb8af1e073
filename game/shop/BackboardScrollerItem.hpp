#pragma once
// On each backboard showcase model: the catalogue entry it shows and whether the player owns it.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class BackboardScrollerItem : public engine::Component {
 public:
  std::string backboardName;
  std::string backboardDesc;
  std::int32_t cost = 0;
  bool isPurchased = false;
};

}  // namespace game

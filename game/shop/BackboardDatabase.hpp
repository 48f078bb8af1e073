#pragma once
// The backboard catalogue: its entries in shop order; the first is the free default backboard.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

struct BackboardLook {
  engine::Color boardColor = engine::kWhite;
  engine::Color frameColor = engine::kBlack;
  engine::Color rimColor{1.0F, 0.42F, 0.08F, 1.0F};
  engine::Color netColor = engine::kWhite;
};

struct BackboardDatabase {
  std::string backboardName;
  std::string backboardDesc;
  std::int32_t backboardCost = 0;
  HazardTypes hazardThreat = HazardTypes::None;
  BackboardLook look;
  // Filled by the scene that uses the catalogue.
  engine::Prefab showcaseModel;
  engine::Prefab playingBackboard;
};

struct BackboardCatalogue {
  std::vector<BackboardDatabase> backboardDatabase;

  [[nodiscard]] const BackboardDatabase* Find(std::string_view backboardName) const;
};

}  // namespace game

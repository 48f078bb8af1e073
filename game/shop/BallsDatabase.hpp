#pragma once
// The ball catalogue: its entries in shop order; the first is the free default ball.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"
#include "game/save/PlayerData.hpp"
#include "game/shop/BallsScrollerItem.hpp"
#include "game/shop/Catalogue.hpp"

namespace game {

// How a ball is drawn; the renderer's surface patterns by name.
struct BallLook {
  engine::Color baseColor = engine::kWhite;
  std::string pattern = "None";  // "None", "Seams", "Stripes", "Segments"
  engine::Color patternColor = engine::kBlack;
  float patternWidth = 0.03F;
  int patternCount = 0;
};

struct BallsDatabase {
  std::string ballName;
  std::string ballDescription;
  std::int32_t ballCost = 0;
  // The playing ball's feel.
  float forceAmount = 5.0F;
  float bounceAmount = 7.0F;
  float torqueMultiplier = 1.0F;
  float gravityMultiplier = 1.5F;
  float windImpact = 1.0F;
  float gravityImpact = 1.0F;
  float mass = 1.0F;
  BallLook look;
  // Filled by the scene that uses the catalogue.
  engine::Prefab showcaseModel;
  engine::Prefab playingBall;
};

struct BallCatalogue : CatalogueOf<BallCatalogue, BallsDatabase> {
  std::vector<BallsDatabase> ballsDatabase;
};

template <>
struct CatalogueTraits<BallCatalogue> {
  using Entry = BallsDatabase;
  using ScrollerItem = BallsScrollerItem;
  static constexpr const char* kKind = "ball";
  static constexpr const char* kFile = "balls.json";
  static constexpr const char* kListKey = "ballsDatabase";
  static constexpr const char* kNameField = "ballName";
  static constexpr const char* kDescriptionField = "ballDescription";
  static constexpr const char* kCostField = "ballCost";
  static constexpr const char* kPurchasedKey = "BallPurchased";
  static constexpr const char* kActiveKey = "ActiveBall";
  static constexpr auto entries = &BallCatalogue::ballsDatabase;
  static constexpr auto name = &BallsDatabase::ballName;
  static constexpr auto description = &BallsDatabase::ballDescription;
  static constexpr auto cost = &BallsDatabase::ballCost;
  static constexpr auto itemName = &BallsScrollerItem::ballName;
  static constexpr auto itemDescription = &BallsScrollerItem::balldesc;
  static constexpr auto purchased = &PlayerData::purchasedBalls;
  static constexpr auto active = &PlayerData::activeBall;
};

}  // namespace game

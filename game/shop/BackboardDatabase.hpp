/*
 * Defines a backboard entry, the list that holds such entries, and the traits that let shared
 * templates work on both without knowing their field names. The loader fills entries from JSON
 * through these traits, and ShopList later copies name, description and cost onto the showcase
 * items.
 */
#pragma once
// The backboard catalogue: its entries in shop order; the first is the free default backboard.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameTypes.hpp"
#include "game/save/PlayerData.hpp"
#include "game/shop/BackboardScrollerItem.hpp"
#include "game/shop/Catalogue.hpp"

namespace game {

// These defaults stand for colours that an entry's JSON leaves out, so changing one recolours
// those backboards.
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
  // Optional in the JSON, unlike the name, description, cost and hazard, which the loader insists
  // on.
  BackboardLook look;
  // Filled by the scene that uses the catalogue.
  engine::Prefab showcaseModel;
  engine::Prefab playingBackboard;
};

struct BackboardCatalogue : CatalogueOf<BackboardCatalogue, BackboardDatabase> {
  std::vector<BackboardDatabase> backboardDatabase;
};

// Must be visible before code calls Find or Entries on the catalogue, since those bodies read the
// traits.
template <>
struct CatalogueTraits<BackboardCatalogue> {
  using Entry = BackboardDatabase;
  using ScrollerItem = BackboardScrollerItem;
  static constexpr const char* kKind = "backboard";
  static constexpr const char* kFile = "backboards.json";
  static constexpr const char* kListKey = "backboardDatabase";
  static constexpr const char* kNameField = "backboardName";
  static constexpr const char* kDescriptionField = "backboardDesc";
  static constexpr const char* kCostField = "backboardCost";
  // Passed to SaveNewGameData by ShopList, whereas purchased below is the member read back from
  // the player data.
  static constexpr const char* kPurchasedKey = "BackboardPurchased";
  static constexpr const char* kActiveKey = "ActiveBackboard";
  // Pointers to members, applied with .* to a catalogue, entry, item or player data object.
  static constexpr auto entries = &BackboardCatalogue::backboardDatabase;
  static constexpr auto name = &BackboardDatabase::backboardName;
  static constexpr auto description = &BackboardDatabase::backboardDesc;
  static constexpr auto cost = &BackboardDatabase::backboardCost;
  static constexpr auto itemName = &BackboardScrollerItem::backboardName;
  static constexpr auto itemDescription = &BackboardScrollerItem::backboardDesc;
  static constexpr auto purchased = &PlayerData::purchasedBackboards;
  static constexpr auto active = &PlayerData::activeBackboard;
};

}  // namespace game

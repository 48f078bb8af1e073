#pragma once
// How the ball and hoop managers pick the catalogue entry to put in play: at the start the saved
// choice, or the default item when nothing or a name the catalogue lacks is saved (without it the game
// would start with no ball or no hoop); later an equipped name, or nothing when the catalogue lacks it,
// so the current item stays.
#include <string>

#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/Catalogue.hpp"

namespace game {

// Equips the saved choice or the default item through equip; a default that stands in for the saved
// choice is then saved as the active one, under the name equip left in activeName. owner and missing
// name the manager and what the game lacks without the catalogue, for the log.
template <class Catalogue, class Equip>
void EquipStartingEntry(const Catalogue* catalogue, const char* owner, const char* missing, Equip equip, const std::string& activeName) {
  using Traits = CatalogueTraits<Catalogue>;
  if (catalogue == nullptr || catalogue->Default() == nullptr) {
    engine::log::Error("{} has no {} catalogue; the game has no {}", owner, Traits::kKind, missing);
    return;
  }
  const std::string saved = SaveManager::instance != nullptr ? SaveManager::instance->playerData.*Traits::active : std::string();
  if (!saved.empty()) {
    if (const auto* entry = catalogue->Find(saved)) {
      equip(*entry);
      return;
    }
    engine::log::Warn("The saved {} '{}' is not in the catalogue; equipping '{}'", Traits::kKind, saved, catalogue->Default()->*Traits::name);
  }
  equip(*catalogue->Default());
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData(Traits::kActiveKey, activeName);
}

// The entry of an equipped name, or nullptr (logged) when the catalogue lacks it and current stays.
template <class Catalogue>
const typename CatalogueTraits<Catalogue>::Entry* EntryToEquip(const Catalogue* catalogue, const std::string& name, const std::string& current) {
  const auto* entry = catalogue != nullptr ? catalogue->Find(name) : nullptr;
  if (entry == nullptr) engine::log::Warn("No {} named '{}' in the catalogue; keeping '{}'", CatalogueTraits<Catalogue>::kKind, name, current);
  return entry;
}

}  // namespace game

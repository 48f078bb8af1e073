#pragma once
// What the ball and backboard catalogues share: an ordered list of entries whose first is the free
// default item. Each catalogue keeps its list under its own name and describes itself to the shared
// code through a CatalogueTraits specialisation: its entry and showcase item types, the fields holding
// an entry's name, description and cost, and the keys and fields its choices are saved under.
#include <string>
#include <string_view>

namespace game {

template <class Catalogue>
struct CatalogueTraits;

template <class Derived, class Entry>
struct CatalogueOf {
  // The first entry of that exact name, or nullptr.
  [[nodiscard]] const Entry* Find(std::string_view name) const {
    using Traits = CatalogueTraits<Derived>;
    for (const Entry& entry : Entries()) {
      if (entry.*Traits::name == name) return &entry;
    }
    return nullptr;
  }

  // The default item: the first entry, or nullptr for an empty catalogue.
  [[nodiscard]] const Entry* Default() const { return Entries().empty() ? nullptr : &Entries().front(); }

  // The entry of that name, or the default one when the catalogue lacks it.
  [[nodiscard]] const Entry* FindOrDefault(std::string_view name) const {
    const Entry* entry = Find(name);
    return entry != nullptr ? entry : Default();
  }

  [[nodiscard]] const auto& Entries() const { return static_cast<const Derived&>(*this).*CatalogueTraits<Derived>::entries; }
};

}  // namespace game

#pragma once
// Reads the two catalogues from their JSON (assets/balls.json, assets/backboards.json, built into
// the program). A catalogue that fails to parse or check is refused whole, with the reason.
#include <optional>
#include <string>
#include <string_view>

#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game {

std::optional<BallCatalogue> ParseBallCatalogue(std::string_view json, std::string& error);
std::optional<BackboardCatalogue> ParseBackboardCatalogue(std::string_view json, std::string& error);

// The catalogues the program ships with; an error is logged and the result is empty if they are broken.
BallCatalogue LoadBallCatalogue();
BackboardCatalogue LoadBackboardCatalogue();

// The shipped JSON texts.
std::string_view BallCatalogueJson();
std::string_view BackboardCatalogueJson();

}  // namespace game

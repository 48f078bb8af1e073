/*
 * Drives a single-player level from the console: choosing its mode, stopping and restarting its
 * clock, and starting a hazard. The commands share one check that the game has booted and its
 * level scene is active, and they change the game only after that check and their own argument
 * checks pass.
 */
#include "apps/swishvale/ModeCommands.hpp"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/base/GameTypes.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/HazardManager.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The manager's existence alone is not enough: the active scene is compared too, so these commands
// refuse to act from a menu or a match scene.
game::GameManager& RequireSinglePlayerGame(const engine::World& world) {
  if (game::GameManager::instance == nullptr) throw engine::ConsoleError("the game has not booted yet");
  if (world.activeScene() != game::kGameScene) throw engine::ConsoleError("levels are played in the scene 'Game', not '" + world.activeScene() + "'");
  return *game::GameManager::instance;
}

// None is a valid result here, so an unknown name is told apart by an empty optional rather than
// by None.
std::optional<game::HazardTypes> ParseHazard(const std::string& text) {
  for (const auto hazard : {game::HazardTypes::None, game::HazardTypes::Gravity, game::HazardTypes::Wind, game::HazardTypes::Asteroid}) {
    if (game::ToString(hazard) == text) return hazard;
  }
  return std::nullopt;
}

}  // namespace

void AddModeCommands(engine::Console& console, engine::World& world) {
  console.Add("mode", "mode Challenge|TimeTrail|Practice: choose the mode and start a level", [&world](const engine::Console::Arguments& args) {
    const std::string& name = engine::ArgumentAt(args, 0, "the mode");
    const auto mode = game::ParseGameModes(name);
    if (!mode) throw engine::ConsoleError("no mode named '" + name + "' (Challenge, TimeTrail or Practice)");
    auto& gm = RequireSinglePlayerGame(world);
    // The mode is stored before LevelStarted runs, so the level starts with the new mode already
    // in place.
    gm.gameModes = *mode;
    gm.LevelStarted();
    return Json{{"ok", true}, {"gameModes", game::ToString(*mode)}};
  });
  console.Add("pause", "pause: stop the game's clock (time scale 0)", [&world](const engine::Console::Arguments&) {
    auto& gm = RequireSinglePlayerGame(world);
    // The flag and the time scale change together; resume sets both back, and to a scale of
    // exactly 1 whatever it was before the pause.
    gm.isGamePaused = true;
    world.time().timeScale = 0.0F;
    return Json{{"ok", true}, {"isGamePaused", true}};
  });
  console.Add("resume", "resume: run the game's clock again (time scale 1)", [&world](const engine::Console::Arguments&) {
    auto& gm = RequireSinglePlayerGame(world);
    gm.isGamePaused = false;
    world.time().timeScale = 1.0F;
    return Json{{"ok", true}, {"isGamePaused", false}};
  });
  console.Add("hazard", "hazard None|Gravity|Wind|Asteroid: start that hazard now, as a goal's draw would", [&world](const engine::Console::Arguments& args) {
    const std::string& name = engine::ArgumentAt(args, 0, "the hazard");
    const auto hazard = ParseHazard(name);
    if (!hazard) throw engine::ConsoleError("no hazard named '" + name + "' (None, Gravity, Wind or Asteroid)");
    // Called for its checks alone; the manager it returns is not needed.
    RequireSinglePlayerGame(world);
    if (game::HazardManager::instance == nullptr) throw engine::ConsoleError("this scene has no hazards");
    game::HazardManager::instance->ActivateHazard(static_cast<int>(*hazard));
    return Json{{"ok", true}, {"hazardType", game::ToString(game::HazardManager::instance->hazardType)}};
  });
}

}  // namespace app

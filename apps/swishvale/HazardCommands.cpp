/*
 * Starts a chosen hazard in a two-player match by calling the scene's network hazard manager. The
 * name is checked first, then the scene, then whether this device is the host, so a refused
 * command leaves the manager untouched.
 */
#include "apps/swishvale/HazardCommands.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "game/base/GameTypes.hpp"
#include "game/multiplayer/objects/HazardManager_Network.hpp"

namespace app {

void AddHazardCommands(engine::Console& console, engine::World& world) {
  console.Add("nethazard", "nethazard Gravity|Wind|Asteroid: on the host of a match, start that hazard on both devices now",
              [&world](const engine::Console::Arguments& args) {
                const std::string& name = engine::ArgumentAt(args, 0, "the hazard");
                // None doubles as the mark for no match. The loop leaves it out of the names it
                // tries, so typing None is refused like an unknown word.
                game::HazardTypes hazard = game::HazardTypes::None;
                for (const game::HazardTypes type : {game::HazardTypes::Gravity, game::HazardTypes::Wind, game::HazardTypes::Asteroid}) {
                  if (name == game::ToString(type)) hazard = type;
                }
                if (hazard == game::HazardTypes::None) throw engine::ConsoleError("nethazard takes Gravity, Wind or Asteroid, not '" + name + "'");
                auto* hazards = world.FindFirst<game::HazardManager_Network>();
                if (hazards == nullptr) throw engine::ConsoleError("nethazard needs the Game_Network scene");
                if (!hazards->IsServer()) throw engine::ConsoleError("only the host of a match starts a hazard");
                hazards->DebugHazardFunction(static_cast<std::int32_t>(hazard));
                // The answer reads the manager's active hazard after the call instead of echoing
                // the argument, so a script sees what the manager holds.
                return nlohmann::ordered_json{{"ok", true}, {"activeHazardType", std::string(game::ToString(hazards->activeHazardType))}};
              });
}

}  // namespace app

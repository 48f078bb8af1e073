#include "apps/swishvale/HazardCommands.hpp"

#include <string>

#include "game/base/GameTypes.hpp"
#include "game/multiplayer/objects/HazardManager_Network.hpp"

namespace app {

void AddHazardCommands(engine::Console& console, engine::World& world) {
  console.Add("hazard", "hazard gravity|wind|asteroid: on the host of a match, start that hazard on both devices now",
              [&world](const engine::Console::Arguments& args) {
                const std::string& name = engine::ArgumentAt(args, 0, "the hazard");
                game::HazardTypes hazard = game::HazardTypes::None;
                if (name == "gravity") hazard = game::HazardTypes::Gravity;
                if (name == "wind") hazard = game::HazardTypes::Wind;
                if (name == "asteroid") hazard = game::HazardTypes::Asteroid;
                if (hazard == game::HazardTypes::None) throw engine::ConsoleError("hazard takes gravity, wind or asteroid, not '" + name + "'");
                auto* hazards = world.FindFirst<game::HazardManager_Network>();
                if (hazards == nullptr) throw engine::ConsoleError("hazard needs the Game_Network scene");
                if (!hazards->IsServer()) throw engine::ConsoleError("only the host of a match starts a hazard");
                hazards->DebugHazardFunction(static_cast<std::int32_t>(hazard));
                return nlohmann::ordered_json{{"ok", true}, {"activeHazardType", std::string(game::ToString(hazards->activeHazardType))}};
              });
}

}  // namespace app

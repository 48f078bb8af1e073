#pragma once
// Replays from the console and the command line: play a replay file headless in a world of its own
// and answer its verdict, or keep the last level's replay under a name of one's choosing.
#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// watch opens a replay file on screen and answers the watch's state.
void AddReplayCommands(engine::Console& console, engine::World& world, std::function<nlohmann::ordered_json(const std::filesystem::path&)> watch);

// The verdict on a replay file, played headless in a world of its own: "reproduced" says whether it
// came out at its score and end poses; a file this build cannot play says why in "error".
nlohmann::ordered_json VerifyReplayFile(const std::filesystem::path& file, std::string_view build);
// The same for a replay's text; the verdict also names the replay's mode.
nlohmann::ordered_json VerifyReplayText(std::string_view text, std::string_view build);

}  // namespace app

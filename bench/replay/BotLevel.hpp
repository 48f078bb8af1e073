#pragma once
// A level as a player would leave it, for the verification benches: a bot with a person's aim taps
// until the level of that mode ends, and the level's replay is kept.
#include <filesystem>
#include <memory>

#include "game/bot/Autoplayer.hpp"
#include "game/bot/ReplayRun.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/ReplayRecorder.hpp"

namespace bench {

inline game::Replay RecordBotLevel(game::GameModes mode, const std::filesystem::path& folder, const std::string& build) {
  constexpr float kFrame = 1.0F / 60.0F;
  game::Replay blank;
  blank.start.screen = {540, 960};
  blank.start.seed = 11;
  std::unique_ptr<engine::World> world = game::bot::BootForReplay(blank, folder, build);
  const engine::World::Scope entered(*world);
  game::GameManager::instance->gameModes = mode;
  game::GameManager::instance->LevelStarted();
  game::bot::Autoplayer bot(*world, game::bot::HumanTouch{.reactionFrames = 12, .tapErrorPixels = 90.0F, .seed = 5});
  for (int frame = 0; frame < 60 * 600 && game::ReplayRecorder::instance->levelRunning(); ++frame) {
    bot.Think();
    world->Frame(kFrame);
  }
  return *game::ReplayRecorder::instance->replay();
}

}  // namespace bench

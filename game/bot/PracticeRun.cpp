#include "game/bot/PracticeRun.hpp"

#include "engine/core/Log.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/save/SaveManager.hpp"

namespace game::bot {

AutoplayResult PlayPractice(engine::World& world, std::int32_t taps, const std::function<void()>& step) {
  AutoplayResult result;
  GameManager* game = GameManager::instance;
  if (game == nullptr) return result;
  const auto goalToken = Hoop::GoalSuccessBroadcast.Subscribe([&result](std::int32_t value) {
    ++result.goals;
    if (value > 1) ++result.cleanShots;
  });
  const auto tapToken = BallController::BallInputBroadcast.Subscribe([&result] { ++result.taps; });
  game->gameModes = GameModes::Practice;
  game->LevelStarted();

  Autoplayer bot(world);
  constexpr int kFramesAfterLastTap = 180;
  const long frameLimit = static_cast<long>(taps) * 240;
  long frames = 0;
  int framesSinceLastTap = 0;
  while (frames < frameLimit && (result.taps < taps || framesSinceLastTap < kFramesAfterLastTap)) {
    if (result.taps < taps && bot.Think()) framesSinceLastTap = 0;
    step();
    ++frames;
    ++framesSinceLastTap;
  }
  game->LevelEnded();
  Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
  BallController::BallInputBroadcast.Unsubscribe(tapToken);
  result.seconds = static_cast<double>(frames) / 60.0;
  return result;
}

std::optional<std::vector<BallRun>> PlayEveryBall(engine::World& world, std::int32_t taps, const std::function<void()>& step) {
  // The bot plays, it neither learns the taps nor answers the privacy form: both are marked done first.
  if (SaveManager::instance != nullptr) {
    SaveManager::instance->SaveNewGameData("TutorialComplete", true);
    SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
  }
  for (int frame = 0; frame < 600 && (world.activeScene() != kGameScene || BallController::instance == nullptr); ++frame) step();
  BallManager* balls = BallManager::instance;
  if (balls == nullptr || !balls->ballsDatabaseScriptableObj || BallController::instance == nullptr) {
    engine::log::Error("Autoplay: the game scene has no ball to play with");
    return std::nullopt;
  }
  std::vector<BallRun> runs;
  for (const BallsDatabase& entry : balls->ballsDatabaseScriptableObj->ballsDatabase) {
    balls->NewBallEquipped(entry.ballName);
    for (int frame = 0; frame < 30; ++frame) step();
    runs.push_back({entry.ballName, PlayPractice(world, taps, step)});
  }
  return runs;
}

}  // namespace game::bot

#include "game/bot/PracticeRun.hpp"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/scenes/Playfield.hpp"
#include "game/save/SaveManager.hpp"

namespace game::bot {

AutoplayResult PlayPractice(engine::World& world, std::int32_t taps, const std::function<void()>& step, std::optional<HumanTouch> touch) {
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

  Autoplayer bot(world, touch);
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

ChallengeStarts PlayChallengeStarts(engine::World& world, std::int32_t starts, std::uint32_t firstSeed, const std::function<void()>& step,
                                    std::optional<HumanTouch> touch) {
  ChallengeStarts result;
  GameManager* game = GameManager::instance;
  HoopManager* hoops = HoopManager::instance;
  if (game == nullptr || hoops == nullptr || !hoops->hoopController) return result;
  bool scored = false;
  const auto goalToken = Hoop::GoalSuccessBroadcast.Subscribe([&scored](std::int32_t) { scored = true; });
  constexpr long kFrameLimit = 60L * 60L;
  for (std::int32_t start = 0; start < starts; ++start) {
    const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(start);
    world.random().Seed(seed);
    hoops->hoopController->transform().SetWorldPosition(hoops->GetRandomHoopPositions());
    if (BallController* ball = BallController::instance; ball != nullptr && ball->rb) {
      ball->rb->SetKinematic(true);
      ball->transform().SetWorldPosition({0.0F, scenes::PlayfieldTuning::kBallStartY, 0.0F});
      ball->transform().SetWorldRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
      ball->rb->SetKinematic(false);
    }
    game->gameModes = GameModes::Challenge;
    game->LevelStarted();
    std::optional<HumanTouch> seeded = touch;
    if (seeded) seeded->seed = seed;
    Autoplayer bot(world, seeded);
    scored = false;
    for (long frame = 0; frame < kFrameLimit && !scored && !game->isGameOver; ++frame) {
      bot.Think();
      step();
    }
    if (!game->isGameOver) game->LevelEnded();
    for (int frame = 0; frame < 30; ++frame) step();
    ++result.starts;
    if (scored) ++result.scored;
  }
  Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
  return result;
}

std::optional<std::vector<BallRun>> PlayEveryBall(engine::World& world, std::int32_t taps, std::int32_t challengeStarts,
                                                  const std::function<void()>& step, std::optional<HumanTouch> touch) {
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
    const AutoplayResult practice = PlayPractice(world, taps, step, touch);
    runs.push_back({entry.ballName, practice, PlayChallengeStarts(world, challengeStarts, 1, step, touch)});
  }
  return runs;
}

}  // namespace game::bot

/*
 * Runs whole levels with an Autoplayer at the controls and counts what came of them. The caller's
 * step function advances the game, and taps and goals are heard through the game's own broadcasts
 * rather than taken from the bot. Practice is one long level with a tap budget; the Challenge runs
 * start a freshly seeded level each time, with a new bot, and end it before the next. Handlers
 * capture local results by reference, so each run unsubscribes them before it returns.
 * PlayEveryBall strings these together for the whole catalogue.
 */
#include "game/bot/PracticeRun.hpp"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/scenes/play/Playfield.hpp"
#include "game/save/SaveManager.hpp"

namespace game::bot {

// Starts a Practice level, lets the bot tap until the budget is used, then waits for the last shot
// to land. Without a GameManager it returns an all-zero result and starts nothing.
AutoplayResult PlayPractice(engine::World& world, std::int32_t taps, const std::function<void()>& step, std::optional<HumanTouch> touch) {
  AutoplayResult result;
  GameManager* game = GameManager::instance;
  if (game == nullptr) return result;
  const auto goalToken = Hoop::GoalSuccessBroadcast.Subscribe([&result](std::int32_t value) {
    ++result.goals;
    // A goal worth more than one point is what counts as a clean shot.
    if (value > 1) ++result.cleanShots;
  });
  const auto tapToken = BallController::BallInputBroadcast.Subscribe([&result] { ++result.taps; });
  game->gameModes = GameModes::Practice;
  game->LevelStarted();

  Autoplayer bot(world, touch);
  constexpr int kFramesAfterLastTap = 180;
  // The limit allows 240 frames per tap, so a bot that finds no shot cannot loop forever: 10 taps
  // give at most 2400 frames, 40 seconds at 60 frames a second. With zero taps no frame runs.
  const long frameLimit = static_cast<long>(taps) * 240;
  long frames = 0;
  int framesSinceLastTap = 0;
  // Once the budget is spent the loop goes on until 180 frames have passed since the last tap,
  // that tap's own frame included, so a ball still in the air can score. The frame limit cuts this
  // wait short too.
  while (frames < frameLimit && (result.taps < taps || framesSinceLastTap < kFramesAfterLastTap)) {
    // The bot is no longer asked once the budget is reached, which keeps it from tapping during
    // the wait.
    if (result.taps < taps && bot.Think()) framesSinceLastTap = 0;
    step();
    ++frames;
    ++framesSinceLastTap;
  }
  game->LevelEnded();
  Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
  BallController::BallInputBroadcast.Unsubscribe(tapToken);
  // Seconds are counted frames at 60 a second, not measured time, so they hold for a step of 1/60
  // s.
  result.seconds = static_cast<double>(frames) / 60.0;
  return result;
}

namespace {

// 3600 frames, one minute of play at 60 frames a second.
constexpr long kChallengeFrameLimit = 60L * 60L;

// A Challenge level from a seeded start: the generator takes the seed, the hoop stands at a random
// spot of its range and the ball rests at its start point.
void StartSeededChallenge(engine::World& world, GameManager& game, HoopManager& hoops, std::uint32_t seed) {
  // Seeding comes before the hoop is placed and the level starts, so draws made from the world's
  // generator in either step begin from the seed.
  world.random().Seed(seed);
  hoops.hoopController->transform().SetWorldPosition(hoops.GetRandomHoopPositions());
  if (BallController* ball = BallController::instance; ball != nullptr && ball->rb) {
    // The ball is kinematic while it is being placed and is handed back to the physics afterwards,
    // whichever kind it was before.
    ball->rb->SetKinematic(true);
    ball->transform().SetWorldPosition({0.0F, PlayfieldTuning::kBallStartY, 0.0F});
    ball->transform().SetWorldRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    ball->rb->SetKinematic(false);
  }
  game.gameModes = GameModes::Challenge;
  game.LevelStarted();
}

// An absent touch stays absent and the bot stays precise; a given one has its seed replaced, so
// its variation follows the level's seed.
std::optional<HumanTouch> SeededTouch(std::optional<HumanTouch> touch, std::uint32_t seed) {
  if (touch) touch->seed = seed;
  return touch;
}

// Ends a level the bot left running and lets the scene settle before the next start.
void FinishLevel(GameManager& game, const std::function<void()>& step) {
  // A level that has already reached game over is not ended a second time.
  if (!game.isGameOver) game.LevelEnded();
  for (int frame = 0; frame < 30; ++frame) step();
}

}  // namespace

// Each start runs until its first goal, game over or the one-minute limit. Reaching the limit
// still counts as a start, just not as a scored one. A missing manager or hoop gives zero starts.
ChallengeStarts PlayChallengeStarts(engine::World& world, std::int32_t starts, std::uint32_t firstSeed, const std::function<void()>& step,
                                    std::optional<HumanTouch> touch) {
  ChallengeStarts result;
  GameManager* game = GameManager::instance;
  HoopManager* hoops = HoopManager::instance;
  if (game == nullptr || hoops == nullptr || !hoops->hoopController) return result;
  bool scored = false;
  const auto goalToken = Hoop::GoalSuccessBroadcast.Subscribe([&scored](std::int32_t) { scored = true; });
  for (std::int32_t start = 0; start < starts; ++start) {
    const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(start);
    StartSeededChallenge(world, *game, *hoops, seed);
    Autoplayer bot(world, SeededTouch(touch, seed));
    // Cleared after the level has started, so a goal heard while the previous one settled is not
    // credited to this start.
    scored = false;
    for (long frame = 0; frame < kChallengeFrameLimit && !scored && !game->isGameOver; ++frame) {
      bot.Think();
      step();
    }
    FinishLevel(*game, step);
    ++result.starts;
    if (scored) ++result.scored;
  }
  Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
  return result;
}

// Plays level after level until a hazard is active, carrying the tap and goal counts across
// levels. If none comes, met stays false and the counts cover all the levels played.
FirstHazard PlayUntilFirstHazard(engine::World& world, std::int32_t maxLevels, std::uint32_t firstSeed, const std::function<void()>& step,
                                 std::optional<HumanTouch> touch) {
  FirstHazard result;
  GameManager* game = GameManager::instance;
  HoopManager* hoops = HoopManager::instance;
  const HazardManager* hazards = HazardManager::instance;
  if (game == nullptr || hoops == nullptr || !hoops->hoopController || hazards == nullptr) return result;
  // Counted up to the goal that brings the hazard, that goal included.
  const auto goalToken = Hoop::GoalSuccessBroadcast.Subscribe([&result](std::int32_t) {
    if (!result.met) ++result.goals;
  });
  const auto tapToken = BallController::BallInputBroadcast.Subscribe([&result] {
    if (!result.met) ++result.taps;
  });
  for (std::int32_t level = 0; level < maxLevels && !result.met; ++level) {
    // A floor, not a fixed value, applied before each level: level 1 becomes 2, while level 5
    // stays 5.
    game->playerLevel = std::max(game->playerLevel, 2);
    const std::uint32_t seed = firstSeed + static_cast<std::uint32_t>(level);
    StartSeededChallenge(world, *game, *hoops, seed);
    ++result.levels;
    Autoplayer bot(world, SeededTouch(touch, seed));
    for (long frame = 0; frame < kChallengeFrameLimit && !game->isGameOver && !result.met; ++frame) {
      bot.Think();
      step();
      // Read after the step, so a goal or tap broadcast during the frame that brings the hazard
      // still finds met false and is counted.
      result.met = hazards->isHazardActive;
    }
    FinishLevel(*game, step);
  }
  Hoop::GoalSuccessBroadcast.Unsubscribe(goalToken);
  BallController::BallInputBroadcast.Unsubscribe(tapToken);
  return result;
}

std::optional<std::vector<BallRun>> PlayEveryBall(engine::World& world, std::int32_t taps, std::int32_t challengeStarts,
                                                  const std::function<void()>& step, std::optional<HumanTouch> touch) {
  // The bot plays, it neither learns the taps nor answers the privacy form: both are marked done first.
  if (SaveManager::instance != nullptr) {
    SaveManager::instance->SaveNewGameData("TutorialComplete", true);
    SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
  }
  // Waits at most 600 frames, 10 seconds at 60 frames a second, and stops as soon as the game
  // scene is active and has a ball.
  for (int frame = 0; frame < 600 && (world.activeScene() != kGameScene || BallController::instance == nullptr); ++frame) step();
  BallManager* balls = BallManager::instance;
  if (balls == nullptr || !balls->ballsDatabaseScriptableObj || BallController::instance == nullptr) {
    engine::log::Error("Autoplay: the game scene has no ball to play with");
    return std::nullopt;
  }
  std::vector<BallRun> runs;
  for (const BallsDatabase& entry : balls->ballsDatabaseScriptableObj->ballsDatabase) {
    balls->NewBallEquipped(entry.ballName);
    // Half a second of frames lets the newly equipped ball settle before its level starts.
    for (int frame = 0; frame < 30; ++frame) step();
    const AutoplayResult practice = PlayPractice(world, taps, step, touch);
    // Every ball gets the same seeds, counting up from 1, so the balls' Challenge shares can be
    // compared with each other.
    runs.push_back({entry.ballName, practice, PlayChallengeStarts(world, challengeStarts, 1, step, touch)});
  }
  return runs;
}

}  // namespace game::bot

#pragma once
// Levels played by the bot: Practice with the equipped ball or with every ball of the catalogue,
// counting taps, goals and clean shots; and seeded Challenge starts, counting those that score before
// the taps run out. step runs one frame of the game. Without a human touch the bot taps precisely.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "game/bot/Autoplayer.hpp"

namespace game::bot {

// How the bot did with one ball.
struct AutoplayResult {
  std::int32_t taps = 0;
  std::int32_t goals = 0;
  std::int32_t cleanShots = 0;
  double seconds = 0.0;
};

// How many seeded Challenge starts scored a goal before their taps ran out.
struct ChallengeStarts {
  std::int32_t starts = 0;
  std::int32_t scored = 0;
  [[nodiscard]] double share() const { return starts > 0 ? static_cast<double>(scored) / starts : 0.0; }
};

// How far into a session an eligible player's first hazard came.
struct FirstHazard {
  bool met = false;
  std::int32_t levels = 0;  // Challenge levels started, the one the hazard came in included
  std::int32_t taps = 0;
  std::int32_t goals = 0;
};

struct BallRun {
  std::string ballName;
  AutoplayResult result;
  ChallengeStarts challenge;
};

// Plays a Practice level with the equipped ball until `taps` taps are spent (or a time limit passes),
// calling step for every frame.
AutoplayResult PlayPractice(engine::World& world, std::int32_t taps, const std::function<void()>& step,
                            std::optional<HumanTouch> touch = std::nullopt);

// Plays `starts` Challenge levels with the equipped ball, start i seeded with firstSeed + i: the shared
// random generator and the bot's touch take the seed, the hoop stands at a random spot of its range and
// the ball rests at its start point. A start scores when a goal comes before its taps run out.
ChallengeStarts PlayChallengeStarts(engine::World& world, std::int32_t starts, std::uint32_t firstSeed, const std::function<void()>& step,
                                    std::optional<HumanTouch> touch = std::nullopt);

// Plays seeded Challenge levels (seeded firstSeed, firstSeed + 1, ...) as a level-2 player until a
// hazard comes or maxLevels have been played, counting the taps and goals spent before it. The hazard
// manager's session state is left as the caller set it.
FirstHazard PlayUntilFirstHazard(engine::World& world, std::int32_t maxLevels, std::uint32_t firstSeed, const std::function<void()>& step,
                                 std::optional<HumanTouch> touch = std::nullopt);

// Marks the tutorial done (the bot plays, it does not learn the taps), waits for the game scene, then
// equips each ball of the catalogue in turn and plays a Practice level of `taps` taps with it, then
// `challengeStarts` seeded Challenge starts. Nothing (and an error in the log) when the game scene never
// shows a ball to play with.
std::optional<std::vector<BallRun>> PlayEveryBall(engine::World& world, std::int32_t taps, std::int32_t challengeStarts,
                                                  const std::function<void()>& step, std::optional<HumanTouch> touch = std::nullopt);

}  // namespace game::bot

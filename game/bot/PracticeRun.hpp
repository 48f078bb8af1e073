#pragma once
// Practice levels played by the bot: one with the equipped ball, or one with every ball of the
// catalogue, counting taps, goals and clean shots. step runs one frame of the game.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace game::bot {

// How the bot did with one ball.
struct AutoplayResult {
  std::int32_t taps = 0;
  std::int32_t goals = 0;
  std::int32_t cleanShots = 0;
  double seconds = 0.0;
};

struct BallRun {
  std::string ballName;
  AutoplayResult result;
};

// Plays a Practice level with the equipped ball until `taps` taps are spent (or a time limit passes),
// calling step for every frame.
AutoplayResult PlayPractice(engine::World& world, std::int32_t taps, const std::function<void()>& step);

// Marks the tutorial done (the bot plays, it does not learn the taps), waits for the game scene, then
// equips each ball of the catalogue in turn and plays a Practice level of `taps` taps with it.
// Nothing (and an error in the log) when the game scene never shows a ball to play with.
std::optional<std::vector<BallRun>> PlayEveryBall(engine::World& world, std::int32_t taps, const std::function<void()>& step);

}  // namespace game::bot

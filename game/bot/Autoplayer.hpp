#pragma once
// A bot that plays the single-player game as a decent player would: it reads where the ball and the
// hoop are, climbs beside the ring, then taps so that the ball comes down through its middle.
// It only taps the screen, through the same input a player uses. Given a human touch it plays as a
// newcomer's thumb does: each tap lands a reaction time after the bot decided on it, a little off.
#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"

namespace game::bot {

struct HumanTouch {
  std::int32_t reactionFrames = 9;  // 150 ms at 60 frames a second
  float tapErrorPixels = 25.0F;     // each tap lands up to this far left or right of where it was meant
  std::uint32_t seed = 1;
};

class Autoplayer {
 public:
  explicit Autoplayer(engine::World& world, std::optional<HumanTouch> touch = std::nullopt);

  // Looks at the ball and the hoop and, when a tap is due, queues it for the next frame.
  // Returns the screen point tapped, if any.
  std::optional<glm::vec2> Think();

 private:
  // Where the bot means to tap now, if anywhere; nothing is tapped yet.
  std::optional<glm::vec2> ChooseTap();
  std::optional<glm::vec2> Tap(glm::vec2 point);

  engine::World* world_;
  std::optional<HumanTouch> touch_;
  engine::Random random_;
  std::optional<glm::vec2> pendingTap_;
  std::int32_t framesUntilTap_ = 0;
  int restingFrames_ = 0;
};

}  // namespace game::bot

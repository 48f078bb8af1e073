#pragma once
// A bot that plays the single-player game as a decent player would: it reads where the ball and the
// hoop are, climbs beside the ring, then taps so that the ball comes down through its middle.
// It only taps the screen, through the same input a player uses.
#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/World.hpp"

namespace game::bot {

class Autoplayer {
 public:
  explicit Autoplayer(engine::World& world) : world_(&world) {}

  // Looks at the ball and the hoop and, when a tap is due, queues it for the next frame.
  // Returns the screen point tapped, if any.
  std::optional<glm::vec2> Think();

 private:
  engine::World* world_;
  int restingFrames_ = 0;
};

}  // namespace game::bot

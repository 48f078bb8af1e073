#pragma once
// A bot that plays the single-player game as a decent player would: it reads where the ball and the
// hoop are, climbs beside the ring, then taps so that the ball comes down through its middle.
// It only taps the screen, through the same input a player uses. Given a human touch it plays as a
// newcomer's thumb does: each tap lands a reaction time after the bot decided on it, a little off.
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include <glm/vec2.hpp>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"

namespace game::bot {

// What the bot plays with: the touch screen, or a game controller's shoulder buttons and stick
// (and its D-pad and A on the pages between rounds).
enum class BotHands { Screen, Pad };

struct HumanTouch {
  std::int32_t reactionFrames = 9;  // 150 ms at 60 frames a second
  float tapErrorPixels = 25.0F;     // each tap lands up to this far left or right of where it was meant
  std::uint32_t seed = 1;
};

// What the bot reads of a ball in play and the hoop it aims at: the single-player ones, or in a match
// this phone's own ball and the shared hoop.
struct ShotView {
  glm::vec3 ballPosition{0.0F};
  glm::vec3 ballVelocity{0.0F};
  float mass = 1.0F;
  float bounceAmount = 0.0F;  // a tap's upward impulse
  float forceAmount = 0.0F;   // a full-strength tap's sideways impulse
  std::int32_t inputDirection = 0;  // below 0: the screen's sides are swapped
  glm::vec3 hoopPosition{0.0F};
};

class Autoplayer {
 public:
  explicit Autoplayer(engine::World& world, std::optional<HumanTouch> touch = std::nullopt, BotHands hands = BotHands::Screen);

  // Looks at the single-player ball and hoop and, when a tap is due, queues it for the next frame.
  // Returns the screen point tapped, if any.
  std::optional<glm::vec2> Think();
  // The same for a ball and hoop the caller reads; no view means nothing to play (a tap waiting for
  // its reaction time still lands).
  std::optional<glm::vec2> Think(const std::optional<ShotView>& view);

 private:
  [[nodiscard]] std::optional<ShotView> SinglePlayerView() const;
  // Where the bot means to tap now, if anywhere; nothing is tapped yet.
  std::optional<glm::vec2> ChooseTap(const ShotView& view);
  std::optional<glm::vec2> Tap(glm::vec2 point);
  // The pad's kick of the strength a tap at that point has.
  std::optional<glm::vec2> Kick(glm::vec2 point);

  engine::World* world_;
  std::optional<HumanTouch> touch_;
  BotHands hands_;
  engine::Random random_;
  std::optional<glm::vec2> pendingTap_;
  std::int32_t framesUntilTap_ = 0;
  int restingFrames_ = 0;
};

}  // namespace game::bot

#pragma once
// The bot for two: plays a two-player match as a player would. While a round runs it taps its own
// ball toward the shared hoop; it reads the score sheet for a moment and goes on to the winner page;
// there the host asks for a rematch and the friend accepts one, so that bots play match after match.
// It presses the same controls a player does and nothing else: the screen, or with pad hands a game
// controller's buttons alone.
#include <cstdint>
#include <optional>

#include "engine/core/World.hpp"
#include "game/bot/Autoplayer.hpp"

namespace game::bot {

struct MatchBotSettings {
  std::int32_t readingFrames = 90;  // how long a page stays up before the bot goes on (1.5 s)
  bool asksForRematch = true;       // on the host
  bool acceptsRematch = true;
  BotHands hands = BotHands::Screen;
};

class MatchAutoplayer {
 public:
  explicit MatchAutoplayer(engine::World& world, MatchBotSettings settings = {});

  // Looks at the screens and the ball once a frame, before the frame runs.
  void Think();
  // Winner pages this bot has reached.
  [[nodiscard]] std::int32_t MatchesFinished() const { return matchesFinished_; }
  [[nodiscard]] std::int32_t Taps() const { return taps_; }

 private:
  enum class Page : std::uint8_t { None, ScoreSheet, WinnerPage, RematchAsked };

  [[nodiscard]] Page CurrentPage() const;
  // This phone's own ball and the shared hoop, while a round is in play.
  [[nodiscard]] std::optional<ShotView> OwnShot() const;
  void ActOn(Page page);
  bool Press(const char* buttonName) const;
  // One pad step toward the button along the focus ring, or A once the ring is on it; true with A.
  bool PressWithPad(const char* buttonName) const;

  engine::World* world_;
  MatchBotSettings settings_;
  Autoplayer aim_;
  std::int32_t taps_ = 0;
  Page page_ = Page::None;
  std::int32_t framesOnPage_ = 0;
  bool actedOnPage_ = false;
  std::int32_t matchesFinished_ = 0;
};

}  // namespace game::bot

#pragma once
// The queue behind a cheer banner in both modes: texts wait first in, first out, one shows at a time at
// the same pace, and the latest shown are kept for the console. Each mode's banner holds one and dresses
// its own look.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace game {

struct CheerPace {
  static constexpr float kTransitionSeconds = 0.25F;  // the banner opening or folding
  static constexpr float kHoldSeconds = 1.0F;
  static constexpr float kGapSeconds = 0.3F;  // folded, before the next text
};

class CheerQueue {
 public:
  static constexpr std::size_t kShownHistory = 8;

  bool isPromptRunning = false;
  std::deque<std::string> cheerPromptsStack;
  // The latest texts that went on screen, oldest first, for the console.
  std::deque<std::string> shownPrompts;

 protected:
  // The next waiting text when no banner shows, which then counts as running; nothing otherwise.
  [[nodiscard]] std::optional<std::string> TakeNextCheer();
  // Notes a text that went on screen, keeping only the latest few.
  void RememberShownCheer(const std::string& cheerWords);
  // The queue as the console reads it, with the words the banner's label holds.
  void WriteCheerQueueState(nlohmann::ordered_json& state, const std::string& labelText) const;
};

}  // namespace game

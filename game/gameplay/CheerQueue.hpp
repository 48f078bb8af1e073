#pragma once
// The queue behind a cheer banner in both modes: texts wait first in, first out, one shows at a time at
// the same pace, and the latest shown are kept for the console. Each mode dresses its own banner.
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
  static constexpr std::size_t kShownHistory = 8;
};

// The next waiting text when no banner shows, which then counts as running; nothing otherwise.
[[nodiscard]] std::optional<std::string> TakeNextCheer(bool& isPromptRunning, std::deque<std::string>& cheerPromptsStack);

// Notes a text that went on screen, keeping only the latest few.
void RememberShownCheer(std::deque<std::string>& shownPrompts, const std::string& cheerWords);

// The queue as the console reads it.
void WriteCheerQueueState(nlohmann::ordered_json& state, bool isPromptRunning, const std::deque<std::string>& cheerPromptsStack,
                          const std::deque<std::string>& shownPrompts, const std::string& labelText);

}  // namespace game

/*
 * Hands out waiting texts one at a time and keeps a short history of those shown. TakeNextCheer
 * raises isPromptRunning and nothing here lowers it: the banner must do so when its sequence ends,
 * or the queue stays shut.
 */
#include "game/gameplay/CheerQueue.hpp"

#include <nlohmann/json.hpp>

namespace game {

std::optional<std::string> CheerQueue::TakeNextCheer() {
  if (cheerPromptsStack.empty() || isPromptRunning) return std::nullopt;
  isPromptRunning = true;
  std::string text = std::move(cheerPromptsStack.front());
  cheerPromptsStack.pop_front();
  return text;
}

void CheerQueue::RememberShownCheer(const std::string& cheerWords) {
  shownPrompts.push_back(cheerWords);
  // With eight kept, the ninth text pushes out the oldest.
  if (shownPrompts.size() > kShownHistory) shownPrompts.pop_front();
}

void CheerQueue::WriteCheerQueueState(nlohmann::ordered_json& state, const std::string& labelText) const {
  state["isPromptRunning"] = isPromptRunning;
  state["cheerPromptsStack"] = cheerPromptsStack;
  state["shownPrompts"] = shownPrompts;
  state["cheerWordsLabel"] = labelText;
}

}  // namespace game

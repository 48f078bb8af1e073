#include "game/gameplay/CheerQueue.hpp"

#include <nlohmann/json.hpp>

namespace game {

std::optional<std::string> TakeNextCheer(bool& isPromptRunning, std::deque<std::string>& cheerPromptsStack) {
  if (cheerPromptsStack.empty() || isPromptRunning) return std::nullopt;
  isPromptRunning = true;
  std::string text = std::move(cheerPromptsStack.front());
  cheerPromptsStack.pop_front();
  return text;
}

void RememberShownCheer(std::deque<std::string>& shownPrompts, const std::string& cheerWords) {
  shownPrompts.push_back(cheerWords);
  if (shownPrompts.size() > CheerPace::kShownHistory) shownPrompts.pop_front();
}

void WriteCheerQueueState(nlohmann::ordered_json& state, bool isPromptRunning, const std::deque<std::string>& cheerPromptsStack,
                          const std::deque<std::string>& shownPrompts, const std::string& labelText) {
  state["isPromptRunning"] = isPromptRunning;
  state["cheerPromptsStack"] = cheerPromptsStack;
  state["shownPrompts"] = shownPrompts;
  state["cheerWordsLabel"] = labelText;
}

}  // namespace game

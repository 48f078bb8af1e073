#pragma once
// The two-player scene's banner queue as the rounds see it: texts shown one after another. The scene
// links the networked cheer prompts to it.
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class MatchPrompts : public engine::Component {
 public:
  virtual void ShowCheerPrompt(const std::string& text) = 0;
};

}  // namespace game

#pragma once
// The cheer banner: queues requested texts and shows them one after another, each for about 1.3 s,
// with a banner whose width follows the text's length.
#include <deque>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/CheerPromptsMusic.hpp"

namespace game {

class CheerPrompts : public engine::Component {
 public:
  static engine::WorldInstance<CheerPrompts> instance;

  static constexpr float kUnitsPerCharacter = 35.0F;
  static constexpr float kBannerHeight = 60.0F;
  static constexpr std::size_t kShownHistory = 8;

  engine::Ref<engine::RectTransform> promptRect;
  engine::Ref<engine::Label> cheerWordsLabel;
  engine::Ref<engine::CanvasGroup> cg;
  bool isPromptRunning = false;
  std::deque<std::string> cheerPromptsStack;
  engine::Ref<CheerPromptsMusic> cheerPromptsMusic;
  // The latest texts that went on screen, oldest first, for the console.
  std::deque<std::string> shownPrompts;

  void ShowCheerPrompt(std::string cheerWords);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Sequence ShowSequence(std::string cheerWords);
  void ResizeBanner(glm::vec2 size, float duration);
};

}  // namespace game

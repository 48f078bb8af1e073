#pragma once
// The banner of the two-player scene: queues the texts asked for ("Round 1", "Wind!!" ...) and shows
// them one after another, 1.3 s each, with a banner whose width follows the text's length. Unlike the
// single-player banner it plays no sound.
#include <deque>
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/CheerQueue.hpp"
#include "game/multiplayer/match/MatchPrompts.hpp"

namespace game {

class CheerPrompts_Network : public MatchPrompts, public CheerQueue {
 public:
  static engine::WorldInstance<CheerPrompts_Network> instance;

  static constexpr float kUnitsPerCharacter = 35.0F;
  static constexpr float kBannerHeight = 60.0F;

  engine::Ref<engine::Label> cheerWordsLabel;
  engine::Ref<engine::CanvasGroup> cg_cheerPrompt;
  engine::Ref<engine::RectTransform> promptRect;

  void ShowCheerPrompt(const std::string& cheerWords) override;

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

// Queues a banner text when the two-player scene has its banner; a no-op elsewhere.
void ShowNetworkCheer(const std::string& cheerWords);

}  // namespace game

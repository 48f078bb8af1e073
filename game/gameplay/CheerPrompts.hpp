#pragma once
// The cheer banner: queues requested texts and shows them one after another, each for about 1.3 s,
// with a banner whose width follows the text's length. A clean-shot streak shows bigger, warmer and
// with a higher sting; each banner goes to the height that keeps it clear of the hoop and the ball.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/CheerQueue.hpp"
#include "game/gameplay/CheerPromptsMusic.hpp"
#include "game/gameplay/StreakLook.hpp"

namespace game {

class CheerPrompts : public engine::Component, public CheerQueue {
 public:
  static engine::WorldInstance<CheerPrompts> instance;

  static constexpr float kUnitsPerCharacter = 46.0F;
  static constexpr float kBannerHeight = 84.0F;

  engine::Ref<engine::RectTransform> promptRect;
  engine::Ref<engine::Label> cheerWordsLabel;
  engine::Ref<engine::CanvasGroup> cg;
  std::deque<std::int32_t> cheerStreaks;  // beside each queued text: the streak it celebrates, 1 for none
  engine::Ref<engine::Image> bannerImage;
  StreakLook streakLook;
  engine::Ref<CheerPromptsMusic> cheerPromptsMusic;

  void ShowCheerPrompt(std::string cheerWords, std::int32_t streak = 1);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Sequence ShowSequence(std::string cheerWords, std::int32_t streak);
  void DressForStreak(std::int32_t streak);
  void ResizeBanner(glm::vec2 size, float duration);
  // The open banner's width: the text's count of characters, or the words themselves when wider.
  [[nodiscard]] float OpenWidth(const std::string& cheerWords) const;
  void FadeWords(float alpha, float duration, float delay);
};

}  // namespace game

#include "game/gameplay/CheerPrompts.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/gameplay/CheerQueue.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

constexpr float kWordsFadeSeconds = 0.1F;
// Room beside the words, both sides together, when a large text size makes them wider than their count.
constexpr float kWordsPadding = 60.0F;

}  // namespace

engine::WorldInstance<CheerPrompts> CheerPrompts::instance;

void CheerPrompts::Awake() {
  if (instance == nullptr) instance = this;
}

void CheerPrompts::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void CheerPrompts::Start() {
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) promptRect = world().MakeRef(*rect);
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) cg = world().MakeRef(*group);
  if (cg) cg->alpha = 0.0F;
}

void CheerPrompts::ShowCheerPrompt(std::string cheerWords, std::int32_t streak) {
  cheerPromptsStack.push_back(std::move(cheerWords));
  // Both queues must grow and shrink together, or a text would show with another's streak.
  cheerStreaks.push_back(streak);
}

void CheerPrompts::Update() {
  std::optional<std::string> text = TakeNextCheer();
  if (!text) return;
  const std::int32_t streak = cheerStreaks.empty() ? 1 : cheerStreaks.front();
  if (!cheerStreaks.empty()) cheerStreaks.pop_front();
  StartSequence(ShowSequence(std::move(*text), streak));
}

void CheerPrompts::ResizeBanner(glm::vec2 size, float duration) {
  if (!promptRect) return;
  // With reduced motion the banner takes its size at once and only fades in and out.
  if (SaveManager::IsMotionReduced()) {
    if (size.x > 0.0F) promptRect->sizeDelta = size;
    return;
  }
  engine::ui::Resize(*promptRect, size, {.duration = duration});
}

void CheerPrompts::FadeWords(float alpha, float duration, float delay) {
  if (!cheerWordsLabel) return;
  auto* label = cheerWordsLabel.Get();
  const std::string id = "cheerWords";
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  // A fade still running under this id would go on writing the alpha, so it ends before the new
  // value or fade is applied.
  tweens.Kill(id);
  if (duration <= 0.0F) {
    label->color.a = alpha;
    return;
  }
  engine::ui::FadeLabel(*label, alpha, {.duration = duration, .delay = delay, .id = id});
}

void CheerPrompts::DressForStreak(std::int32_t streak) {
  if (promptRect) {
    const float height = BannerHeightClearOfPlay(world());
    promptRect->anchorMin.y = height;
    promptRect->anchorMax.y = height;
    promptRect->transform().localScale = glm::vec3(SaveManager::IsMotionReduced() ? 1.0F : StreakLook::Scale(streak));
  }
  if (bannerImage && !streakLook.colors.empty()) {
    const engine::Color top = streakLook.ColorFor(streak, bannerImage->color);
    bannerImage->color = top;
    bannerImage->bottomColor = engine::Color(glm::vec3(top) * 0.8F, top.a);
  }
  if (cheerPromptsMusic && cheerPromptsMusic->audioSource) cheerPromptsMusic->audioSource->pitch = StreakLook::Pitch(streak);
}

float CheerPrompts::OpenWidth(const std::string& cheerWords) const {
  const float counted = static_cast<float>(engine::CountUtf8Characters(cheerWords)) * kUnitsPerCharacter;
  if (!cheerWordsLabel || cheerWords.empty()) return counted;
  // Larger text sizes widen the words past their count: the banner opens around them all the same.
  return std::max(counted, cheerWordsLabel.Get()->PreferredSize().x + kWordsPadding);
}

engine::Sequence CheerPrompts::ShowSequence(std::string cheerWords, std::int32_t streak) {
  RememberShownCheer(cheerWords);
  if (cheerWordsLabel) cheerWordsLabel->text = cheerWords;
  DressForStreak(streak);
  if (cg) engine::ui::FadeGroup(*cg, 1.0F, {.duration = CheerPace::kTransitionSeconds});
  ResizeBanner({OpenWidth(cheerWords), kBannerHeight}, CheerPace::kTransitionSeconds);
  // The words come in as the banner unfolds (its mask keeps them inside it), so it never shows empty.
  FadeWords(0.0F, 0.0F, 0.0F);
  FadeWords(1.0F, CheerPace::kTransitionSeconds, 0.0F);
  if (cheerPromptsMusic) cheerPromptsMusic->PlayMusic();
  co_await engine::Seconds(CheerPace::kHoldSeconds);
  FadeWords(0.0F, kWordsFadeSeconds, 0.0F);
  ResizeBanner({0.0F, kBannerHeight}, CheerPace::kTransitionSeconds);
  // The banner goes with its words: an emptied banner folding away reads as a flash of orange.
  if (cg) engine::ui::FadeGroup(*cg, 0.0F, {.duration = kWordsFadeSeconds});
  co_await engine::Seconds(CheerPace::kGapSeconds);
  isPromptRunning = false;
}

void CheerPrompts::WriteState(nlohmann::ordered_json& state) const {
  WriteCheerQueueState(state, cheerWordsLabel ? cheerWordsLabel->text : "");
}

}  // namespace game

#include "game/gameplay/CheerPrompts.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"

namespace game {
namespace {

constexpr float kTransitionSeconds = 0.25F;
constexpr float kHoldSeconds = 1.0F;
constexpr float kGapSeconds = 0.3F;

// Characters as a reader counts them: UTF-8 continuation bytes are not characters of their own.
std::size_t CharacterCount(const std::string& text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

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

void CheerPrompts::ShowCheerPrompt(std::string cheerWords) { cheerPromptsStack.push_back(std::move(cheerWords)); }

void CheerPrompts::Update() {
  if (cheerPromptsStack.empty() || isPromptRunning) return;
  isPromptRunning = true;
  std::string text = std::move(cheerPromptsStack.front());
  cheerPromptsStack.pop_front();
  StartSequence(ShowSequence(std::move(text)));
}

void CheerPrompts::ResizeBanner(glm::vec2 size, float duration) {
  if (!promptRect) return;
  auto* rect = promptRect.Get();
  auto from = std::make_shared<glm::vec2>();
  engine::TweenManager::For(world()).Start(
      {.duration = duration, .guard = rect->gameObject().handle()}, [rect, from] { *from = rect->sizeDelta; },
      [rect, from, size](float progress) { rect->sizeDelta = glm::mix(*from, size, progress); });
}

engine::Sequence CheerPrompts::ShowSequence(std::string cheerWords) {
  shownPrompts.push_back(cheerWords);
  if (shownPrompts.size() > kShownHistory) shownPrompts.pop_front();
  if (cheerWordsLabel) cheerWordsLabel->text = cheerWords;
  if (cg) engine::ui::FadeGroup(*cg, 1.0F, {.duration = kTransitionSeconds});
  ResizeBanner({static_cast<float>(CharacterCount(cheerWords)) * kUnitsPerCharacter, kBannerHeight}, kTransitionSeconds);
  if (cheerPromptsMusic) cheerPromptsMusic->PlayMusic();
  co_await engine::Seconds(kHoldSeconds);
  ResizeBanner({0.0F, kBannerHeight}, kTransitionSeconds);
  if (cg) engine::ui::FadeGroup(*cg, 0.0F, {.duration = kTransitionSeconds});
  co_await engine::Seconds(kGapSeconds);
  isPromptRunning = false;
}

void CheerPrompts::WriteState(nlohmann::ordered_json& state) const {
  state["isPromptRunning"] = isPromptRunning;
  state["cheerPromptsStack"] = cheerPromptsStack;
  state["shownPrompts"] = shownPrompts;
  state["cheerWordsLabel"] = cheerWordsLabel ? cheerWordsLabel->text : "";
}

}  // namespace game

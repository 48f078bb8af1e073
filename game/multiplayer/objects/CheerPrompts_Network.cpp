/*
 * Turns queued cheer texts into a banner that grows, holds, shrinks and fades. ShowNetworkCheer
 * reaches the scene's instance and only appends to the queue; Update takes a text when the queue
 * yields one and runs ShowSequence with it. The sequence clears isPromptRunning as its last step,
 * once the closing gap is over.
 */
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/gameplay/CheerQueue.hpp"

namespace game {
engine::WorldInstance<CheerPrompts_Network> CheerPrompts_Network::instance;

void ShowNetworkCheer(const std::string& cheerWords) {
  if (CheerPrompts_Network::instance != nullptr) CheerPrompts_Network::instance->ShowCheerPrompt(cheerWords);
}

void CheerPrompts_Network::Awake() {
  if (instance == nullptr) instance = this;
}

void CheerPrompts_Network::OnDestroy() {
  // Only the holder gives up the slot, so destroying a second banner leaves the first one
  // registered.
  if (instance == this) instance = nullptr;
}

void CheerPrompts_Network::Start() {
  if (cg_cheerPrompt) cg_cheerPrompt->alpha = 0.0F;
}

void CheerPrompts_Network::ShowCheerPrompt(const std::string& cheerWords) { cheerPromptsStack.push_back(cheerWords); }

void CheerPrompts_Network::Update() {
  std::optional<std::string> text = TakeNextCheer();
  if (text) StartSequence(ShowSequence(std::move(*text)));
}

void CheerPrompts_Network::ResizeBanner(glm::vec2 size, float duration) {
  if (promptRect) engine::ui::Resize(*promptRect, size, {.duration = duration});
}

// The text is taken by value because the coroutine outlives the call in Update; a reference would
// dangle after the first wait.
engine::Sequence CheerPrompts_Network::ShowSequence(std::string cheerWords) {
  RememberShownCheer(cheerWords);
  if (cheerWordsLabel) cheerWordsLabel->text = cheerWords;
  if (cg_cheerPrompt) engine::ui::FadeGroup(*cg_cheerPrompt, 1.0F, {.duration = CheerPace::kTransitionSeconds});
  // Characters are counted rather than bytes, so accented text is not given extra width. "Wind!!"
  // has 6 characters and gets 6 * 35 = 210 units.
  ResizeBanner({static_cast<float>(engine::CountUtf8Characters(cheerWords)) * kUnitsPerCharacter, kBannerHeight}, CheerPace::kTransitionSeconds);
  co_await engine::Seconds(CheerPace::kHoldSeconds);
  ResizeBanner({0.0F, kBannerHeight}, CheerPace::kTransitionSeconds);
  if (cg_cheerPrompt) engine::ui::FadeGroup(*cg_cheerPrompt, 0.0F, {.duration = CheerPace::kTransitionSeconds});
  // The shrink and the fade are not awaited, so this gap runs from their start, not from their
  // end.
  co_await engine::Seconds(CheerPace::kGapSeconds);
  isPromptRunning = false;
}

void CheerPrompts_Network::WriteState(nlohmann::ordered_json& state) const {
  WriteCheerQueueState(state, cheerWordsLabel ? cheerWordsLabel->text : "");
}

}  // namespace game

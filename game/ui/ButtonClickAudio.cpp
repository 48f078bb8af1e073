/*
 * Subscribes to a button's onClick in Start and plays an audio source on each click, taking either
 * component from its own object when the reference is empty.
 */
#include "game/ui/ButtonClickAudio.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace game {

void ButtonClickAudio::Start() {
  if (!thisButton) {
    if (auto* button = gameObject().GetComponent<engine::Button>()) thisButton = world().MakeRef(*button);
  }
  if (!audioSource) {
    if (auto* source = gameObject().GetComponent<engine::AudioSource>()) audioSource = world().MakeRef(*source);
  }
  if (!thisButton || !audioSource) {
    engine::log::Error("ButtonClickAudio on '{}': it needs a button and an audio source", gameObject().name());
    return;
  }
  // The clip is handed over once, so changing buttonClickAudioClip after Start does not reach the
  // source.
  audioSource->clip = buttonClickAudioClip;
  // Like a listener added to the button itself, it clicks as long as both live.
  clickToken_ = thisButton->onClick.Subscribe([this] { OnButtonClick(); });
}

void ButtonClickAudio::OnButtonClick() {
  if (auto* source = audioSource.Get()) source->Play();
}

void ButtonClickAudio::OnDestroy() {
  // A token of 0 means Start gave up before subscribing.
  if (auto* button = thisButton.Get(); button != nullptr && clickToken_ != 0) button->onClick.Unsubscribe(clickToken_);
}

}  // namespace game

#pragma once
// Plays a click whenever its button is clicked.
#include <memory>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Button.hpp"

namespace game {

class ButtonClickAudio : public engine::Component {
 public:
  // The button and audio source on this object when the scene leaves them empty.
  engine::Ref<engine::Button> thisButton;
  engine::Ref<engine::AudioSource> audioSource;
  std::shared_ptr<const engine::AudioClip> buttonClickAudioClip;

  void OnButtonClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::SubscriptionToken clickToken_ = 0;
};

}  // namespace game

#pragma once
// The cheer banner's sting, played by its own audio source.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class CheerPromptsMusic : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;

  // Plays the sting once, restarting it if it still plays.
  void PlayMusic();

 protected:
  void Awake() override;
};

}  // namespace game

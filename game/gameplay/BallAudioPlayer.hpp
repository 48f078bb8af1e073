#pragma once
// The ball's sounds: a tap sound on every accepted tap and a bounce sound on every contact.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class BallAudioPlayer : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<const engine::AudioClip>> audioClips;

  // A contact's impulse that plays a bounce at full volume.
  static constexpr float kFullBounceImpulse = 3.0F;

  void OnBallInput();
  // One random clip at this volume (held within 0..1), over whatever still plays.
  void PlayBallTapAudio(float volume);

  // The bounce: louder for a harder contact, silent for one without impulse.
  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Awake() override;
};

}  // namespace game

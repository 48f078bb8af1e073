#pragma once
// The hoop's hit sounds: every contact plays one random clip, louder for a harder hit.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class HoopAudio : public engine::Component {
 public:
  static constexpr float kMinVolume = 0.5F;
  static constexpr float kMaxVolume = 1.0F;

  engine::Ref<engine::AudioSource> audioSource;
  std::vector<std::shared_ptr<const engine::AudioClip>> hoopHitAudioClips;

  // One random clip once, at volume held within [0.5, 1].
  void PlayRandomHoopHitAudio(float volume);

  void OnCollisionEnter(const engine::Collision& collision) override;

 protected:
  void Start() override;
};

}  // namespace game

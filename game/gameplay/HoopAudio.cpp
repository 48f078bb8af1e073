/*
 * Plays a random hit clip on contact through the audio source that Start looks up; without a
 * source or clips it does nothing.
 */
#include "game/gameplay/HoopAudio.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collision.hpp"

namespace game {

void HoopAudio::Start() {
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  if (source == nullptr) {
    engine::log::Warn("HoopAudio on {}: no audio source, the hoop stays silent", gameObject().name());
    return;
  }
  audioSource = world().MakeRef(*source);
}

void HoopAudio::OnCollisionEnter(const engine::Collision& collision) { PlayRandomHoopHitAudio(glm::length(collision.impulse)); }

void HoopAudio::PlayRandomHoopHitAudio(float volume) {
  if (!audioSource || hoopHitAudioClips.empty()) return;
  const auto pick = static_cast<std::size_t>(world().random().Range(0, static_cast<int>(hoopHitAudioClips.size())));
  // The impulse length arrives here directly as the volume and is clamped: 0.2 plays at 0.5, 0.8
  // stays as it is and 3 plays at 1.
  audioSource->PlayOneShot(hoopHitAudioClips[pick], std::clamp(volume, kMinVolume, kMaxVolume));
}

}  // namespace game

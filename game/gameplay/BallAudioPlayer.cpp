/*
 * Plays one random clip for each tap that BallController accepts and for each contact with an
 * impulse. Both paths end in PlayBallTapAudio, which needs an audio source and at least one clip
 * and otherwise stays silent.
 */
#include "game/gameplay/BallAudioPlayer.hpp"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collision.hpp"
#include "game/gameplay/BallController.hpp"

namespace game {

void BallAudioPlayer::Awake() {
  Bind(BallController::BallInputBroadcast, [this] { OnBallInput(); });
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
    source->playOnAwake = false;
    audioSource = world().MakeRef(*source);
  }
}

void BallAudioPlayer::OnCollisionEnter(const engine::Collision& collision) {
  // An impulse of length 1.5 gives 0.5; one of 6 gives 2, which PlayBallTapAudio cuts to 1.
  const float volume = glm::length(collision.impulse) / kFullBounceImpulse;
  if (volume > 0.0F) PlayBallTapAudio(volume);
}

void BallAudioPlayer::OnBallInput() { PlayBallTapAudio(world().random().Range(0.35F, 0.75F)); }

void BallAudioPlayer::PlayBallTapAudio(float volume) {
  if (!audioSource || audioClips.empty()) return;
  const int pick = world().random().Range(0, static_cast<int>(audioClips.size()));
  audioSource->volume = std::clamp(volume, 0.0F, 1.0F);
  audioSource->PlayOneShot(audioClips[static_cast<std::size_t>(pick)]);
}

}  // namespace game

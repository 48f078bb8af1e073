/*
 * Finds the sting's audio source on waking, keeps it from starting by itself, and plays it on
 * request.
 */
#include "game/gameplay/CheerPromptsMusic.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace game {

void CheerPromptsMusic::Awake() {
  if (auto* source = gameObject().GetComponent<engine::AudioSource>()) {
    source->playOnAwake = false;
    audioSource = world().MakeRef(*source);
  }
}

void CheerPromptsMusic::PlayMusic() {
  if (audioSource) audioSource->Play();
}

}  // namespace game

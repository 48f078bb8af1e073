/*
 * Turns playback requests into mixer voices and keeps only their ids, looking the mixer up through
 * the world whenever it is needed. The source's own voice is in voice_, and appliedGain_ holds the
 * gain last sent to it, so LateUpdate forwards only changes. One-shots collect in oneShots_ for
 * Stop and isPlaying to reach. Ids of ended voices may linger, because the mixer ignores ids it
 * cannot find.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

Mixer* AudioSource::FindMixer() const {
  AudioSystem* audio = world().FindSystem<AudioSystem>();
  if (audio == nullptr) {
    log::Error("AudioSource on {}: the world has no audio system", gameObject().name());
    return nullptr;
  }
  return &audio->mixer();
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

VoiceId AudioSource::StartOneShot(std::shared_ptr<const AudioClip> sound, float gain) {
  // A muted one-shot is dropped outright, so unmuting does not bring it in midway.
  if (!sound || mute) return 0;
  Mixer* mixer = FindMixer();
  if (mixer == nullptr) return 0;
  return mixer->Play(std::move(sound), {std::clamp(gain, 0.0F, 1.0F), pitch, pan, false, outputGroup});
}

void AudioSource::Play() {
  Mixer* mixer = FindMixer();
  if (mixer == nullptr || !clip) return;
  // Overwriting voice_ without this would leave a looping voice that nothing here could stop.
  if (voice_ != 0) mixer->Stop(voice_);
  // A muted source still runs its voice silently, so unmuting brings it back where it would be.
  appliedGain_ = OwnGain();
  voice_ = mixer->Play(clip, {std::clamp(appliedGain_, 0.0F, 1.0F), pitch, pan, loop, outputGroup});
}

void AudioSource::LateUpdate() {
  if (voice_ == 0 || OwnGain() == appliedGain_) return;
  appliedGain_ = OwnGain();
  if (Mixer* mixer = FindMixer()) mixer->SetVolume(voice_, std::clamp(appliedGain_, 0.0F, 1.0F));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  const VoiceId id = StartOneShot(std::move(oneShot), volume * volumeScale);
  if (id == 0) return;
  if (Mixer* mixer = FindMixer()) {
    // Pruning at each new one-shot keeps ended ids from piling up.
    std::erase_if(oneShots_, [mixer](VoiceId voice) { return !mixer->IsPlaying(voice); });
  }
  oneShots_.push_back(id);
}

void AudioSource::Stop() {
  AudioSystem* audio = world().FindSystem<AudioSystem>();
  if (audio != nullptr) {
    audio->mixer().Stop(voice_);
    for (const VoiceId id : oneShots_) audio->mixer().Stop(id);
  }
  voice_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = world().FindSystem<AudioSystem>();
  if (audio == nullptr) return false;
  if (voice_ != 0 && audio->mixer().IsPlaying(voice_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(), [audio](VoiceId id) { return audio->mixer().IsPlaying(id); });
}

}  // namespace engine

/*
 * Ties clip synthesis, mixing and output together for one world. Construction starts a task per
 * recipe, then opens a device that reads the mixer. Lookups try finished clips first, then wait on
 * the named task. Each OnAudio call advances the device before releasing finished voices, so
 * voices that end in that step are let go at once.
 */
#include "engine/audio/AudioSystem.hpp"

#include "engine/audio/NullAudioDevice.hpp"
#include "engine/audio/SoundRecipes.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

#include "detail/SdlAudioDevice.hpp"

namespace engine {

AudioSystem::AudioSystem(World& world, AudioOutput output, int sampleRate) : world_(world), mixer_(sampleRate) {
  mixer_.AddGroup(kSfxGroup, kSfxVolume);
  const int rate = mixer_.sampleRate();
  for (const SoundRecipe& recipe : StandardSoundRecipes()) {
    // Recipe and rate are captured by value, so the task touches neither the loop variable nor
    // this object. Sharing the future lets Clip call get repeatedly.
    rendering_[recipe.name] = std::async(std::launch::async, [recipe, rate]() -> std::shared_ptr<const AudioClip> { return Synthesize(recipe, rate); }).share();
  }
  if (output == AudioOutput::Device) {
    device_ = SdlAudioDevice::Open(mixer_);
    if (!device_) log::Warn("audio: carrying on without sound");
  }
  if (!device_) device_ = std::make_unique<NullAudioDevice>(mixer_);
}

AudioSystem& AudioSystem::For(World& world, AudioOutput output) {
  if (auto* audio = world.FindSystem<AudioSystem>()) return *audio;
  return world.AddSystem<AudioSystem>(world, output);
}

AudioSystem::~AudioSystem() {
  // The device's thread reads the mixer, so the device goes first.
  device_.reset();
  for (const auto& [name, clip] : rendering_) clip.wait();
}

void AudioSystem::OnAudio() {
  device_->Advance(world_.time().unscaledDeltaTime);
  mixer_.ReleaseFinished();
}

std::shared_ptr<const AudioClip> AudioSystem::Clip(const std::string& name) const {
  const auto found = clips_.find(name);
  if (found != clips_.end()) return found->second;
  if (const auto pending = rendering_.find(name); pending != rendering_.end()) return pending->second.get();
  log::Error("audio: no clip named {}", name);
  return nullptr;
}

void AudioSystem::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  const std::string name = clip->name();
  // If the task is still running, dropping its last future blocks until it finishes, because it
  // came from std::async.
  rendering_.erase(name);
  clips_[name] = std::move(clip);
}

bool AudioSystem::LoadWav(const std::filesystem::path& path) {
  auto clip = AudioClip::LoadWav(path, mixer_.sampleRate());
  if (!clip) return false;
  AddClip(std::move(clip));
  return true;
}

void AudioSystem::OnFocusChanged(bool focused) { device_->SetPaused(!focused); }

}  // namespace engine

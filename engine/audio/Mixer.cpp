/*
 * Play claims a slot in a fixed pool of voices; Render adds up the active ones, resampled, panned
 * and scaled by voice and group gain, and soft-clips the sum. Public methods that touch groups or
 * voices lock mutex_ themselves, while the private helpers expect it to be held, since locking it
 * twice on one thread is not allowed. A voice ends by going inactive, and its clip stays until
 * ReleaseFinished runs or the slot is reused.
 */
#include "engine/audio/Mixer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Frames over which a voice's gain moves to a new target.
constexpr float kGainRampFrames = 64.0F;
// Above this level the output is bent softly instead of clipping hard.
constexpr float kSoftKnee = 0.8F;

// Levels up to the knee pass unchanged and the excess goes through tanh, whose slope of 1 at zero
// joins the two parts without a kink. An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.95, and
// louder input levels off at 1.
float SoftClip(float sample) {
  const float magnitude = std::abs(sample);
  if (magnitude <= kSoftKnee) return sample;
  const float over = (magnitude - kSoftKnee) / (1.0F - kSoftKnee);
  return std::copysign(kSoftKnee + (1.0F - kSoftKnee) * std::tanh(over), sample);
}

}  // namespace

float DecibelsToGain(float decibels) {
  // Written as a negated comparison so that NaN also comes out silent. Above the limit, -6 dB
  // gives about 0.5.
  if (!(decibels > Mixer::kSilenceDecibels)) return 0.0F;
  return std::pow(10.0F, decibels / 20.0F);
}

Mixer::Mixer(int sampleRate, int maxVoices) : sampleRate_(std::max(sampleRate, 1)) {
  // Master must stay at index 0, where Play sends voices with an unknown group; its parent of -1
  // ends the walk in GroupGain.
  groups_.push_back({"Master", {}, -1, 0.0F});
  // At least one slot, so Play can take over a voice when none is free.
  voices_.resize(static_cast<std::size_t>(std::max(maxVoices, 1)));
}

int Mixer::FindGroup(const std::string& name) const {
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

bool Mixer::AddGroup(const std::string& name, const std::string& exposedParameter, const std::string& parent) {
  const std::scoped_lock lock(mutex_);
  if (FindGroup(name) >= 0) {
    log::Warn("audio: mixer group {} already exists", name);
    return false;
  }
  // The parent has to exist first, so parent indices are lower than their children's and the walk
  // in GroupGain cannot go round in circles.
  const int parentIndex = FindGroup(parent);
  if (parentIndex < 0) {
    log::Error("audio: mixer group {} has an unknown parent {}", name, parent);
    return false;
  }
  groups_.push_back({name, exposedParameter, parentIndex, 0.0F});
  return true;
}

bool Mixer::HasGroup(const std::string& name) const {
  const std::scoped_lock lock(mutex_);
  return FindGroup(name) >= 0;
}

bool Mixer::SetFloat(const std::string& parameter, float decibels) {
  const std::scoped_lock lock(mutex_);
  for (Group& group : groups_) {
    if (!parameter.empty() && group.parameter == parameter) {
      // NaN becomes silence, and a boost stops at 20 dB, a tenfold gain.
      group.decibels = std::isnan(decibels) ? kSilenceDecibels : std::min(decibels, 20.0F);
      return true;
    }
  }
  log::Error("audio: the mixer has no parameter named {}", parameter);
  return false;
}

std::optional<float> Mixer::GetFloat(const std::string& parameter) const {
  const std::scoped_lock lock(mutex_);
  for (const Group& group : groups_) {
    if (!parameter.empty() && group.parameter == parameter) return group.decibels;
  }
  return std::nullopt;
}

// Multiplies the gains from the group up to Master, which equals adding their decibels: -6 dB
// under a Master at -6 dB gives about 0.25.
float Mixer::GroupGain(int group) const {
  float gain = 1.0F;
  for (int index = group; index >= 0; index = groups_[static_cast<std::size_t>(index)].parent) {
    gain *= DecibelsToGain(groups_[static_cast<std::size_t>(index)].decibels);
  }
  return gain;
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params) {
  if (!clip || clip->frameCount() == 0) return 0;
  const std::scoped_lock lock(mutex_);
  int group = FindGroup(params.group);
  if (group < 0) {
    log::Warn("audio: no mixer group {}; {} plays through Master", params.group, clip->name());
    group = 0;
  }
  auto slot = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
  if (slot == voices_.end()) {
    // Ids rise with each Play, so the smallest belongs to the oldest voice.
    slot = std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) { return a.id < b.id; });
  }
  Voice& voice = *slot;
  voice.id = nextId_++;
  voice.clip = std::move(clip);
  voice.position = 0.0;
  // A 24000 Hz clip at pitch 1 in a 48000 Hz mixer moves 0.5 clip frames per output frame. The
  // floor on pitch keeps the position moving forward, so a voice that does not loop reaches its
  // end.
  voice.step = static_cast<double>(std::max(params.pitch, 0.01F)) * voice.clip->sampleRate() / sampleRate_;
  voice.volume = std::clamp(params.volume, 0.0F, 1.0F);
  voice.pan = std::clamp(params.pan, -1.0F, 1.0F);
  voice.group = group;
  voice.loop = params.loop;
  voice.active = true;
  // Starts at the target gain, since ramping up from zero would blunt the sound's attack.
  voice.currentGain = voice.volume * GroupGain(group);
  return voice.id;
}

Mixer::Voice* Mixer::FindVoice(VoiceId id) {
  // A finished slot keeps its old id, so the active check is what makes a stale id count as not
  // found.
  const auto found = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.active && v.id == id; });
  return found == voices_.end() ? nullptr : &*found;
}

const Mixer::Voice* Mixer::FindVoice(VoiceId id) const {
  const auto found = std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.active && v.id == id; });
  return found == voices_.end() ? nullptr : &*found;
}

void Mixer::Stop(VoiceId voice) {
  const std::scoped_lock lock(mutex_);
  if (Voice* found = FindVoice(voice)) found->active = false;
}

void Mixer::StopAll() {
  const std::scoped_lock lock(mutex_);
  for (Voice& voice : voices_) voice.active = false;
}

void Mixer::SetVolume(VoiceId voice, float volume) {
  const std::scoped_lock lock(mutex_);
  if (Voice* found = FindVoice(voice)) found->volume = std::clamp(volume, 0.0F, 1.0F);
}

bool Mixer::IsPlaying(VoiceId voice) const {
  const std::scoped_lock lock(mutex_);
  return FindVoice(voice) != nullptr;
}

int Mixer::activeVoiceCount() const {
  const std::scoped_lock lock(mutex_);
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void Mixer::Render(std::span<float> interleavedStereo) {
  // MixVoice adds to the buffer, so it has to start from zero.
  std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0F);
  const std::scoped_lock lock(mutex_);
  for (Voice& voice : voices_) {
    if (voice.active) MixVoice(voice, interleavedStereo);
  }
  for (float& sample : interleavedStereo) sample = SoftClip(sample);
}

void Mixer::MixVoice(Voice& voice, std::span<float> out) {
  const AudioClip& clip = *voice.clip;
  const float* samples = clip.samples().data();
  const std::size_t frameCount = clip.frameCount();
  const auto frames = static_cast<double>(frameCount);
  const auto channels = static_cast<std::size_t>(clip.channels());
  const std::size_t rightChannel = channels == 2 ? 1 : 0;  // mono plays the same sample on both sides
  const float targetGain = voice.volume * GroupGain(voice.group);
  // The whole change is spread over 64 frames, about 1.3 ms at 48000 Hz. A shorter buffer leaves a
  // remainder, which the next call spreads over 64 frames again.
  const float gainStep = (targetGain - voice.currentGain) / kGainRampFrames;
  // Equal-power pan.
  const float angle = (voice.pan + 1.0F) * 0.25F * 3.14159265F;
  // At the centre the angle is a quarter of pi, and the factor of root two brings both sides to 1.
  // Full left gives about 1.41 and 0.
  const float left = std::cos(angle) * 1.41421356F;
  const float right = std::sin(angle) * 1.41421356F;
  // The hot loop works on locals; the voice is written back once.
  double position = voice.position;
  float gain = voice.currentGain;
  const std::size_t outFrames = out.size() / 2;
  for (std::size_t frame = 0; frame < outFrames; ++frame) {
    if (position >= frames) {
      if (!voice.loop) {
        voice.active = false;
        break;
      }
      // The remainder keeps the overshoot, so a 100-frame loop at position 100.25 resumes at 0.25
      // without a timing jump, even when one step exceeds the clip's length.
      position = std::fmod(position, frames);
    }
    const auto index = static_cast<std::size_t>(position);
    const auto fraction = static_cast<float>(position - static_cast<double>(index));
    // The last frame blends into the first when looping, to join the seam, and otherwise into
    // itself, to stay within the samples.
    const std::size_t next = index + 1 < frameCount ? index + 1 : (voice.loop ? 0 : index);
    const float* here = samples + index * channels;
    const float* after = samples + next * channels;
    const float l = here[0] + (after[0] - here[0]) * fraction;
    const float r = here[rightChannel] + (after[rightChannel] - here[rightChannel]) * fraction;
    if (gain != targetGain) {
      gain += gainStep;
      // Rounding can carry the ramp past its target; landing exactly on it ends the ramp.
      if ((gainStep > 0.0F && gain > targetGain) || (gainStep < 0.0F && gain < targetGain)) gain = targetGain;
    }
    out[frame * 2] += l * gain * left;
    out[frame * 2 + 1] += r * gain * right;
    position += voice.step;
  }
  voice.position = position;
  voice.currentGain = gain;
}

void Mixer::ReleaseFinished() {
  const std::scoped_lock lock(mutex_);
  for (Voice& voice : voices_) {
    // Active voices must keep their clip, because MixVoice dereferences it unchecked.
    if (!voice.active) voice.clip.reset();
  }
}

}  // namespace engine

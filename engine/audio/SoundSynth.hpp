#pragma once
// Sounds described as data and rendered in code: layers of tones (sets of partials with a pitch glide)
// or filtered noise, each shaped by an attack and an exponential decay.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

struct Partial {
  float ratio = 1.0F;      // of the layer's frequency
  float amplitude = 1.0F;
  float decayScale = 1.0F;  // higher partials of struck things die sooner
};

enum class NoiseFilter { None, LowPass, BandPass, HighPass };

struct SynthLayer {
  float delay = 0.0F;         // seconds after the sound starts
  float gain = 1.0F;
  float attack = 0.002F;      // seconds to full level
  float decay = 0.1F;         // seconds for the level to fall by 1/e
  float hold = 0.0F;          // seconds at full level before the decay
  // Tone: partials of frequency, gliding to endFrequency over glideTime (0 endFrequency: no glide).
  std::vector<Partial> partials;
  float frequency = 440.0F;
  float endFrequency = 0.0F;
  float glideTime = 0.05F;
  float vibratoDepth = 0.0F;  // fraction of the frequency
  float vibratoRate = 6.0F;
  // Noise: used when there are no partials.
  NoiseFilter filter = NoiseFilter::None;
  float filterFrequency = 1000.0F;
  float filterQ = 0.707F;
};

struct SoundRecipe {
  std::string name;
  std::vector<SynthLayer> layers;
  float peak = 0.8F;          // the rendered sound is scaled so its loudest sample is this
  float maxDuration = 3.0F;
  std::uint32_t noiseSeed = 1;
};

// Renders a mono clip; the tail ends where every layer has fallen below -60 dB.
[[nodiscard]] std::shared_ptr<AudioClip> Synthesize(const SoundRecipe& recipe, int sampleRate);

}  // namespace engine

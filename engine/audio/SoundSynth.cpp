/*
 * Builds a mono clip from a recipe: the longest layer sets the buffer's length, each layer is
 * added in as tone or noise, and the result is faded at the end and scaled to the recipe's peak.
 * One noise seed runs on from layer to layer, so a recipe gives the same noise each time, but
 * reordering its noise layers changes the sound.
 */
#include "engine/audio/SoundSynth.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318531F;
// exp(-6.9) is about -60 dB.
constexpr float kDecaysToSilence = 6.9F;

// Second-order filter (RBJ cookbook coefficients).
class Biquad {
 public:
  Biquad(NoiseFilter type, float frequency, float q, int sampleRate) {
    // The cutoff stays below half the sample rate, where the sine would fall to zero and the
    // filter would degenerate; at 48000 Hz the limit is 21600 Hz.
    const float w = kTwoPi * std::clamp(frequency, 10.0F, static_cast<float>(sampleRate) * 0.45F) /
                    static_cast<float>(sampleRate);
    const float alpha = std::sin(w) / (2.0F * std::max(q, 0.05F));
    const float cosW = std::cos(w);
    float b0 = 1.0F, b1 = 0.0F, b2 = 0.0F;
    switch (type) {
      case NoiseFilter::LowPass: b0 = (1.0F - cosW) * 0.5F; b1 = 1.0F - cosW; b2 = b0; break;
      case NoiseFilter::HighPass: b0 = (1.0F + cosW) * 0.5F; b1 = -(1.0F + cosW); b2 = b0; break;
      case NoiseFilter::BandPass: b0 = alpha; b1 = 0.0F; b2 = -alpha; break;
      case NoiseFilter::None: break;
    }
    const float a0 = 1.0F + alpha;
    if (type == NoiseFilter::None) {
      b0_ = 1.0F;
      return;
    }
    // Dividing by a0 here lets Process treat the leading coefficient as 1.
    b0_ = b0 / a0;
    b1_ = b1 / a0;
    b2_ = b2 / a0;
    a1_ = -2.0F * cosW / a0;
    a2_ = (1.0F - alpha) / a0;
  }

  float Process(float x) {
    // Each output depends on the two inputs and outputs before it, so samples must arrive in order
    // and each noise layer needs its own filter.
    const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
  }

 private:
  float b0_ = 1.0F, b1_ = 0.0F, b2_ = 0.0F, a1_ = 0.0F, a2_ = 0.0F;
  float x1_ = 0.0F, x2_ = 0.0F, y1_ = 0.0F, y2_ = 0.0F;
};

// The slowest partial decides when a layer has faded out: a decay of 0.2 s needs 1.38 s after the
// peak.
float LayerLength(const SynthLayer& layer) {
  float longestDecay = layer.decay;
  for (const Partial& partial : layer.partials) longestDecay = std::max(longestDecay, layer.decay * partial.decayScale);
  return layer.delay + layer.attack + layer.hold + longestDecay * kDecaysToSilence;
}

// Rises linearly, holds at 1, then falls exponentially to about 0.37 after one decay time. With an
// attack of zero the division is never reached.
float Envelope(const SynthLayer& layer, float t, float decayScale) {
  if (t < 0.0F) return 0.0F;
  if (t < layer.attack) return t / layer.attack;
  const float afterPeak = t - layer.attack - layer.hold;
  if (afterPeak <= 0.0F) return 1.0F;
  return std::exp(-afterPeak / std::max(layer.decay * decayScale, 1e-4F));
}

void RenderTone(const SynthLayer& layer, int sampleRate, std::vector<float>& out) {
  // A delay beyond the buffer's end leaves the loop with nothing to do.
  const auto start = static_cast<std::size_t>(layer.delay * static_cast<float>(sampleRate));
  const float dt = 1.0F / static_cast<float>(sampleRate);
  std::vector<float> phases(layer.partials.size(), 0.0F);
  for (std::size_t i = start; i < out.size(); ++i) {
    const float t = static_cast<float>(i - start) * dt;
    float frequency = layer.frequency;
    if (layer.endFrequency > 0.0F && layer.glideTime > 0.0F) {
      // Exponential glide, as pitch is heard.
      const float progress = std::min(t / layer.glideTime, 1.0F);
      // Halfway from 560 Hz to 320 Hz this gives about 423 Hz, the same ratio from either end,
      // where a linear glide would give 440 Hz.
      frequency = layer.frequency * std::pow(layer.endFrequency / layer.frequency, progress);
    }
    frequency *= 1.0F + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t);
    float sample = 0.0F;
    for (std::size_t p = 0; p < layer.partials.size(); ++p) {
      const Partial& partial = layer.partials[p];
      // Phase is accumulated rather than computed from t, so a gliding frequency causes no jumps
      // in the wave. Wrapping it keeps float precision on long sounds.
      phases[p] = std::fmod(phases[p] + kTwoPi * frequency * partial.ratio * dt, kTwoPi);
      sample += std::sin(phases[p]) * partial.amplitude * Envelope(layer, t, partial.decayScale);
    }
    out[i] += sample * layer.gain;
  }
}

void RenderNoise(const SynthLayer& layer, int sampleRate, std::uint32_t& seed, std::vector<float>& out) {
  const auto start = static_cast<std::size_t>(layer.delay * static_cast<float>(sampleRate));
  const float dt = 1.0F / static_cast<float>(sampleRate);
  Biquad filter(layer.filter, layer.filterFrequency, layer.filterQ, sampleRate);
  for (std::size_t i = start; i < out.size(); ++i) {
    // Unsigned overflow wraps by definition and is part of the sequence.
    seed = seed * 1664525U + 1013904223U;
    // The upper 24 bits fit a float exactly and map to -1 up to just below 1.
    const float white = static_cast<float>(seed >> 8) / static_cast<float>(1U << 24) * 2.0F - 1.0F;
    const float t = static_cast<float>(i - start) * dt;
    out[i] += filter.Process(white) * Envelope(layer, t, 1.0F) * layer.gain;
  }
}

}  // namespace

std::shared_ptr<AudioClip> Synthesize(const SoundRecipe& recipe, int sampleRate) {
  float length = 0.0F;
  for (const SynthLayer& layer : recipe.layers) length = std::max(length, LayerLength(layer));
  // The inner maximum keeps the clamp's bounds in order even when maxDuration is tiny.
  length = std::clamp(length, 0.01F, std::max(recipe.maxDuration, 0.01F));
  std::vector<float> samples(static_cast<std::size_t>(length * static_cast<float>(sampleRate)), 0.0F);
  std::uint32_t seed = recipe.noiseSeed;
  for (const SynthLayer& layer : recipe.layers) {
    if (layer.partials.empty()) {
      RenderNoise(layer, sampleRate, seed, samples);
    } else {
      RenderTone(layer, sampleRate, samples);
    }
  }
  // A short fade at the very end, so a clip cut by maxDuration does not click.
  const std::size_t fade = std::min<std::size_t>(samples.size(), static_cast<std::size_t>(sampleRate / 200));
  // Runs backwards from the last sample, which becomes zero; at 48000 Hz the fade covers 240
  // samples, or 5 ms.
  for (std::size_t i = 0; i < fade; ++i) samples[samples.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  // Measured after the fade, so the loudest sample that remains is the one brought to the peak.
  float loudest = 0.0F;
  for (const float sample : samples) loudest = std::max(loudest, std::abs(sample));
  // A silent buffer is left alone, as scaling it would divide by zero.
  if (loudest > 0.0F) {
    const float scale = recipe.peak / loudest;
    for (float& sample : samples) sample *= scale;
  }
  return std::make_shared<AudioClip>(recipe.name, sampleRate, 1, std::move(samples));
}

}  // namespace engine

#include "engine/audio/SoundRecipes.hpp"

#include <array>

namespace engine {
namespace {

SynthLayer Tone(float frequency, std::vector<Partial> partials, float decay, float gain = 1.0F, float delay = 0.0F) {
  SynthLayer layer;
  layer.frequency = frequency;
  layer.partials = std::move(partials);
  layer.decay = decay;
  layer.gain = gain;
  layer.delay = delay;
  return layer;
}

SynthLayer Noise(NoiseFilter filter, float frequency, float q, float decay, float gain) {
  SynthLayer layer;
  layer.filter = filter;
  layer.filterFrequency = frequency;
  layer.filterQ = q;
  layer.decay = decay;
  layer.gain = gain;
  layer.attack = 0.0005F;
  return layer;
}

SoundRecipe Tap() {
  // A finger flick on a ball: a soft pop that falls in pitch, a touch of warmth under it and a little
  // air on top. Pitched high enough that a phone's small speaker still plays most of it.
  SynthLayer body = Tone(560.0F, {{1.0F, 1.0F, 1.0F}, {2.02F, 0.3F, 0.5F}, {3.1F, 0.1F, 0.3F}}, 0.035F);
  body.endFrequency = 320.0F;
  body.glideTime = 0.03F;
  body.attack = 0.001F;
  SynthLayer warmth = Tone(170.0F, {{1.0F, 1.0F, 1.0F}}, 0.04F, 0.35F);
  warmth.attack = 0.002F;
  return {"tap", {body, warmth, Noise(NoiseFilter::BandPass, 1800.0F, 0.8F, 0.012F, 0.45F)}, 0.7F, 1.0F, 11};
}

SoundRecipe Bounce() {
  // A hollow rubber ball on a wooden floor: a boom that drops in pitch, a slap of the skin on the boards
  // and the floor's short knock; the boom sits high enough to be heard on a phone.
  SynthLayer boom = Tone(340.0F, {{1.0F, 1.0F, 1.0F}, {1.52F, 0.7F, 0.6F}, {2.3F, 0.4F, 0.4F}, {3.4F, 0.15F, 0.3F}}, 0.08F);
  boom.endFrequency = 250.0F;
  boom.glideTime = 0.06F;
  SynthLayer knock = Tone(640.0F, {{1.0F, 1.0F, 1.0F}, {1.8F, 0.4F, 0.5F}}, 0.03F, 0.45F);
  knock.attack = 0.0008F;
  return {"bounce", {boom, Noise(NoiseFilter::LowPass, 1500.0F, 0.7F, 0.02F, 0.6F), knock}, 0.8F, 1.5F, 23};
}

SoundRecipe RimHit() {
  // A struck steel ring: inharmonic partials that die high-first, a detuned twin for shimmer, a tick of contact.
  SynthLayer ring = Tone(610.0F, {{1.0F, 1.0F, 1.0F}, {2.76F, 0.55F, 0.6F}, {5.40F, 0.3F, 0.4F}, {8.93F, 0.15F, 0.25F}}, 0.24F);
  ring.attack = 0.0008F;
  SynthLayer twin = Tone(617.0F, {{1.0F, 0.5F, 1.0F}}, 0.2F);
  twin.attack = 0.0008F;
  return {"rimHit", {ring, twin, Noise(NoiseFilter::BandPass, 3500.0F, 1.5F, 0.006F, 0.4F)}, 0.7F, 2.0F, 37};
}

SoundRecipe Coin() {
  // The classic two-note pickup, B5 then E6, with soft bell partials.
  const std::vector<Partial> bell{{1.0F, 1.0F, 1.0F}, {2.0F, 0.3F, 0.6F}, {3.0F, 0.12F, 0.4F}};
  SynthLayer first = Tone(987.77F, bell, 0.06F, 0.8F);
  SynthLayer second = Tone(1318.51F, bell, 0.2F, 1.0F, 0.075F);
  second.vibratoDepth = 0.004F;
  second.vibratoRate = 7.0F;
  return {"coin", {first, second}, 0.6F, 2.0F, 41};
}

SoundRecipe CheerSting() {
  // A rising C major arpeggio of bells over a soft chord, with a sparkle of high noise.
  const std::vector<Partial> bell{{1.0F, 1.0F, 1.0F}, {2.0F, 0.35F, 0.5F}, {3.0F, 0.12F, 0.35F}, {4.2F, 0.05F, 0.25F}};
  std::vector<SynthLayer> layers;
  const std::array<float, 4> notes{523.25F, 659.25F, 783.99F, 1046.5F};
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SynthLayer note = Tone(notes[i], bell, i + 1 == notes.size() ? 0.45F : 0.3F, 0.8F, 0.06F * static_cast<float>(i));
    note.attack = 0.004F;
    layers.push_back(note);
  }
  SynthLayer pad = Tone(261.63F, {{1.0F, 0.6F, 1.0F}, {1.5F, 0.4F, 1.0F}, {2.0F, 0.3F, 0.8F}}, 0.5F, 0.35F);
  pad.attack = 0.03F;
  layers.push_back(pad);
  SynthLayer sparkle = Noise(NoiseFilter::HighPass, 6000.0F, 0.7F, 0.35F, 0.12F);
  sparkle.attack = 0.05F;
  sparkle.delay = 0.15F;
  layers.push_back(sparkle);
  return {"cheerSting", layers, 0.75F, 2.5F, 53};
}

SoundRecipe ButtonClick() {
  // A soft woody tick.
  SynthLayer tick = Tone(1400.0F, {{1.0F, 1.0F, 1.0F}, {2.4F, 0.3F, 0.4F}}, 0.012F);
  tick.endFrequency = 1100.0F;
  tick.glideTime = 0.01F;
  tick.attack = 0.0005F;
  return {"buttonClick", {tick, Tone(500.0F, {{1.0F, 1.0F, 1.0F}}, 0.015F, 0.3F), Noise(NoiseFilter::BandPass, 5000.0F, 1.2F, 0.003F, 0.5F)}, 0.5F, 0.5F, 67};
}

}  // namespace

std::vector<SoundRecipe> StandardSoundRecipes() { return {Tap(), Bounce(), RimHit(), Coin(), CheerSting(), ButtonClick()}; }

}  // namespace engine

/*
 * Checks the mixer by playing clips of constant level and reading exact samples from the rendered
 * buffer. With a flat input, each output sample is simply the sum of the voices' gains times their
 * levels, so expected values can be worked out by hand. Most tests render directly; the last lets
 * a null device pull the audio as frame time passes. A fresh mixer with one added group serves
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Mixer.hpp"
#include "engine/audio/NullAudioDevice.hpp"

namespace {

constexpr int kRate = 48000;

std::shared_ptr<engine::AudioClip> Constant(float level, int frames, int channels = 1) {
  return std::make_shared<engine::AudioClip>("constant", kRate, channels,
                                             std::vector<float>(static_cast<std::size_t>(frames * channels), level));
}

// The output is interleaved stereo, so frame n has its left sample at out[2 * n] and its right at
// out[2 * n + 1]. Rendering also moves every playing voice on by that many frames.
std::vector<float> Render(engine::Mixer& mixer, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  mixer.Render(out);
  return out;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(mixer_.AddGroup("SFX", "SFXVolume")); }
  // Eight voices is the limit that the full-mixer test overruns with its ninth clip.
  engine::Mixer mixer_{kRate, 8};
};

TEST_F(MixerTest, OverlappingOneShotsSumUntilEachEnds) {
  mixer_.Play(Constant(0.1F, 100), {.group = "SFX"});
  mixer_.Play(Constant(0.2F, 300), {.group = "SFX"});
  mixer_.Play(Constant(0.05F, 200, 2), {.group = "SFX"});
  const std::vector<float> out = Render(mixer_, 400);
  // All three sound at first: 0.1 + 0.2 + 0.05 = 0.35. By frame 150 the first has ended, leaving
  // 0.25; by frame 250 only 0.2 is left, and by frame 350 nothing.
  EXPECT_NEAR(out[0], 0.35F, 1e-6F);
  EXPECT_NEAR(out[1], 0.35F, 1e-6F) << "centred: the same in both channels";
  EXPECT_NEAR(out[2 * 150], 0.25F, 1e-6F);
  EXPECT_NEAR(out[2 * 250 + 1], 0.2F, 1e-6F);
  EXPECT_EQ(out[2 * 350], 0.0F);
  EXPECT_EQ(mixer_.activeVoiceCount(), 0);
}

TEST_F(MixerTest, SfxVolumeInDecibelsScalesItsGroupOnly) {
  struct Case {
    float decibels;
    float gain;
  };
  // Gain is 10^(dB / 20), so -20 dB gives 0.1 and the sum is 0.4 * 0.1 + 0.1 = 0.14. The Master
  // voice stays at 0.1 throughout, which shows that the parameter reaches only its own group.
  // Clips and render are both 64 frames, so no voice is left over for the next case.
  for (const Case c : {Case{0.0F, 1.0F}, Case{-6.0206F, 0.5F}, Case{-20.0F, 0.1F}, Case{-80.0F, 0.0F}}) {
    ASSERT_TRUE(mixer_.SetFloat("SFXVolume", c.decibels));
    EXPECT_EQ(mixer_.GetFloat("SFXVolume"), c.decibels);
    mixer_.Play(Constant(0.4F, 64), {.group = "SFX"});
    mixer_.Play(Constant(0.1F, 64), {.group = "Master"});
    const std::vector<float> out = Render(mixer_, 64);
    EXPECT_NEAR(out[10], 0.4F * c.gain + 0.1F, 1e-4F) << c.decibels << " dB";
  }
  EXPECT_FALSE(mixer_.SetFloat("MusicVolume", 0.0F));
  EXPECT_FALSE(mixer_.GetFloat("MusicVolume").has_value());
}

TEST_F(MixerTest, VolumeChangeWhilePlayingGlidesInsteadOfJumping) {
  const engine::VoiceId voice = mixer_.Play(Constant(0.5F, 4000), {.group = "SFX"});
  Render(mixer_, 100);
  ASSERT_TRUE(mixer_.SetFloat("SFXVolume", -80.0F));
  const std::vector<float> out = Render(mixer_, 200);
  float largestStep = 0.0F;
  // Compares neighbouring left samples. A jump from 0.5 to 0 would be one step of 0.5; staying
  // under 0.02 takes more than 25 frames, and the glide must still finish within the 200 rendered.
  for (std::size_t i = 2; i < out.size(); i += 2) largestStep = std::max(largestStep, std::abs(out[i] - out[i - 2]));
  EXPECT_LT(largestStep, 0.02F);
  EXPECT_EQ(out.back(), 0.0F) << "silent once the glide is over";
  EXPECT_TRUE(mixer_.IsPlaying(voice)) << "muted, not stopped";
}

TEST_F(MixerTest, VolumePitchAndPanShapeAVoice) {
  mixer_.Play(Constant(0.8F, 100), {.volume = 0.5F, .pitch = 2.0F, .pan = -1.0F, .group = "SFX"});
  const std::vector<float> out = Render(mixer_, 100);
  // Volume gives 0.8 * 0.5 = 0.4. Centred, that is 0.4 in both channels with power 2 * 0.16 =
  // 0.32; hard left puts the same power in one channel, 0.4 * sqrt(2), about 0.566.
  EXPECT_NEAR(out[0], 0.4F * std::sqrt(2.0F), 1e-4F) << "hard left carries the centre's power";
  EXPECT_NEAR(out[1], 0.0F, 1e-6F);
  EXPECT_GT(out[2 * 48], 0.0F);
  EXPECT_EQ(out[2 * 51], 0.0F) << "twice the pitch ends in half the time";
}

TEST_F(MixerTest, FullMixerGivesTheOldestVoiceAwayAndLoudSumsDoNotClipHard) {
  std::vector<engine::VoiceId> voices;
  for (int i = 0; i < 9; ++i) voices.push_back(mixer_.Play(Constant(0.3F, 1000), {.group = "SFX"}));
  EXPECT_FALSE(mixer_.IsPlaying(voices.front()));
  EXPECT_TRUE(mixer_.IsPlaying(voices.back()));
  EXPECT_EQ(mixer_.activeVoiceCount(), 8);
  const std::vector<float> out = Render(mixer_, 16);
  // Eight voices of 0.3 add up to 2.4, which has to be held within 1.0 yet stay loud.
  EXPECT_GT(out[0], 0.8F);
  EXPECT_LE(out[0], 1.0F);
  EXPECT_EQ(mixer_.Play(nullptr), 0U);
}

TEST_F(MixerTest, NullDeviceRendersAtThePaceOfFramesAndHoldsStillWhilePaused) {
  engine::NullAudioDevice device(mixer_);
  const engine::VoiceId voice = mixer_.Play(Constant(0.1F, kRate / 2), {.group = "SFX"});  // half a second
  for (int i = 0; i < 20; ++i) device.Advance(1.0F / 60.0F);
  EXPECT_TRUE(mixer_.IsPlaying(voice));
  device.SetPaused(true);
  for (int i = 0; i < 60; ++i) device.Advance(1.0F / 60.0F);
  EXPECT_TRUE(mixer_.IsPlaying(voice)) << "paused audio does not run on";
  device.SetPaused(false);
  // Each step is 800 frames. The first 20 render 16000 of the clip's 24000, and 11 more reach
  // 24800, past its end. The 60 paused steps must add nothing to the device's count.
  for (int i = 0; i < 11; ++i) device.Advance(1.0F / 60.0F);
  EXPECT_FALSE(mixer_.IsPlaying(voice));
  EXPECT_EQ(device.framesRendered(), 31 * kRate / 60);
}

}  // namespace

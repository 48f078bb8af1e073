/*
 * Checks sound from its making to its playing. The first tests measure synthesised recipes and a
 * WAV loaded from disk directly on their samples. The rest build a world with an audio system on
 * null output and play clips through sources, where time passes only when a test runs world frames
 * or renders the mixer itself. Loudness is judged by the peak of a stretch of samples throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/SoundRecipes.hpp"
#include "engine/core/World.hpp"
#include "support/TempDir.hpp"

namespace {

float Peak(const std::vector<float>& samples) {
  float peak = 0.0F;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(SoundRecipes, EachSoundIsShortAudibleAndStartsAndEndsQuietly) {
  const auto recipes = engine::StandardSoundRecipes();
  ASSERT_EQ(recipes.size(), 6U);
  for (const engine::SoundRecipe& recipe : recipes) {
    const auto clip = engine::Synthesize(recipe, 48000);
    const auto& s = clip->samples();
    EXPECT_NEAR(Peak(s), recipe.peak, 1e-4F) << recipe.name;
    EXPECT_GT(clip->duration(), 0.02F) << recipe.name;
    EXPECT_LE(clip->duration(), recipe.maxDuration) << recipe.name;
    // No click at either end: the first and last milliseconds are far below the peak.
    EXPECT_LT(std::abs(s.front()), 0.1F * recipe.peak) << recipe.name;
    // At 48000 samples a second, 48 samples are the last millisecond. The clip has to be longer
    // than that, which the 0.02 s check above covers with 960 frames.
    const std::vector<float> tail(s.end() - 48, s.end());
    EXPECT_LT(Peak(tail), 0.05F * recipe.peak) << recipe.name;
  }
}

// The share of a sound's energy above `cutoff` Hz, through a second-order high-pass filter.
float EnergyAbove(const std::vector<float>& samples, float cutoff, float rate) {
  // The cutoff as an angle per sample: 300 Hz at 48000 is about 0.039 radians. The value 0.7071
  // below is the filter's Q, which gives a flat pass band without a bump at the cutoff. Dividing
  // the coefficients by a0 here saves doing it for every sample.
  const float w = 6.2831853F * cutoff / rate;
  const float alpha = std::sin(w) / (2.0F * 0.7071F);
  const float a0 = 1.0F + alpha;
  const float b0 = (1.0F + std::cos(w)) * 0.5F / a0;
  const float b1 = -(1.0F + std::cos(w)) / a0;
  const float a1 = -2.0F * std::cos(w) / a0;
  const float a2 = (1.0F - alpha) / a0;
  float x1 = 0.0F, x2 = 0.0F, y1 = 0.0F, y2 = 0.0F;
  double all = 0.0;
  double high = 0.0;
  for (const float x : samples) {
    // The third input term reuses b0 because a high-pass filter's outer two coefficients are
    // equal.
    const float y = b0 * x + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
    // The older value must be taken before the newer one is overwritten, or both delays would hold
    // the same sample.
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    all += static_cast<double>(x) * x;
    high += static_cast<double>(y) * y;
  }
  // Silence has no energy to share out, so it counts as 0 rather than dividing by zero.
  return all > 0.0 ? static_cast<float>(high / all) : 0.0F;
}

// A phone's small speaker plays little below about 300 Hz, so no sound may live only down there.
TEST(SoundRecipes, EverySoundIsHeardOnAPhoneSpeaker) {
  for (const engine::SoundRecipe& recipe : engine::StandardSoundRecipes()) {
    const auto clip = engine::Synthesize(recipe, 48000);
    EXPECT_GT(EnergyAbove(clip->samples(), 300.0F, 48000.0F), 0.25F) << recipe.name;
  }
}

// A 16-bit mono PCM WAV of a 441 Hz sine at half scale.
void WriteWav(const std::filesystem::path& path, int rate, int frames) {
  std::ofstream out(path, std::ios::binary);
  // The helpers write the number's bytes as they lie in memory. WAV fields are little-endian, so
  // this relies on a little-endian machine.
  const auto u32 = [&out](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  const auto u16 = [&out](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const auto dataBytes = static_cast<std::uint32_t>(frames * 2);
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8-byte start: 36 more header bytes plus the data. For 22050
  // frames that is 36 + 44100 = 44136.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  // Format 1 is plain PCM, followed by one channel, the sample rate, bytes per second, bytes per
  // frame and bits per sample.
  u16(1);
  u16(1);
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * 2));
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  for (int i = 0; i < frames; ++i) {
    // 16384 is half of the 16-bit full scale of 32768, hence the peak of about 0.5 expected after
    // loading.
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(16384.0 * std::sin(6.2831853 * 441.0 * i / rate))));
  }
}

TEST(AudioClip, WavIsConvertedToTheMixerRateAndMissingFilesAreReported) {
  testsupport::TempDir folder;
  WriteWav(folder.path() / "square.wav", 22050, 22050);
  const auto clip = engine::AudioClip::LoadWav(folder.path() / "square.wav", 48000);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name(), "square");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->duration(), 1.0F, 1e-3F);
  EXPECT_NEAR(Peak(clip->samples()), 0.5F, 0.02F);
  // One cycle of 441 Hz is about 109 samples at 48000, so the last 100 must contain a crest or a
  // trough. A low peak would mean the end was cut off or faded.
  EXPECT_GT(Peak({clip->samples().end() - 100, clip->samples().end()}), 0.4F) << "the end survives resampling";
  EXPECT_EQ(engine::AudioClip::LoadWav(folder.path() / "missing.wav", 48000), nullptr);
}

class AudioWorld : public ::testing::Test {
 protected:
  engine::World world_;
  // The system belongs to the world and is only referred to here, so the world has to be declared
  // first.
  engine::AudioSystem& audio_ = world_.AddSystem<engine::AudioSystem>(world_, engine::AudioOutput::Null);
};

TEST_F(AudioWorld, SourcePlaysOverlappingOneShotsThatStopWithIt) {
  auto& source = world_.CreateObject("Ball").AddComponent<engine::AudioSource>();
  source.volume = 0.5F;
  source.PlayOneShot(audio_.Clip("bounce"));
  source.PlayOneShot(audio_.Clip("tap"));
  EXPECT_EQ(audio_.mixer().activeVoiceCount(), 2);
  EXPECT_TRUE(source.isPlaying());
  source.SetEnabled(false);
  EXPECT_EQ(audio_.mixer().activeVoiceCount(), 0);
  EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioWorld, OneShotsEndOnScheduleAndFocusLossPausesEverything) {
  auto& source = world_.CreateObject("Hoop").AddComponent<engine::AudioSource>();
  const auto clip = audio_.Clip("rimHit");
  ASSERT_NE(clip, nullptr);
  source.PlayOneShot(clip);
  audio_.OnFocusChanged(false);
  for (int i = 0; i < 300; ++i) world_.Frame(1.0F / 60.0F);
  EXPECT_TRUE(source.isPlaying()) << "nothing plays on while the window is away";
  audio_.OnFocusChanged(true);
  // The cast drops any part of a frame, so the extra two cover that remainder and leave one to
  // spare. A clip of 0.25 s would get 15 + 2 = 17 frames.
  const int frames = static_cast<int>(clip->duration() * 60.0F) + 2;
  for (int i = 0; i < frames; ++i) world_.Frame(1.0F / 60.0F);
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(audio_.Clip("no such sound"), nullptr);
  EXPECT_EQ(&engine::AudioSystem::For(world_, engine::AudioOutput::Device), &audio_) << "one audio system per world";
}

TEST_F(AudioWorld, MutedSfxGroupSilencesSources) {
  // Set before anything plays, so no glide from full volume is left in the buffer and the peak can
  // be compared with exactly zero.
  ASSERT_TRUE(audio_.mixer().SetFloat(engine::AudioSystem::kSfxVolume, -80.0F));
  auto& source = world_.CreateObject("Button").AddComponent<engine::AudioSource>();
  source.PlayOneShot(audio_.Clip("buttonClick"));
  std::vector<float> out(2048);
  audio_.mixer().Render(out);
  EXPECT_EQ(Peak(out), 0.0F);
}

TEST_F(AudioWorld, VolumeAndMuteReachTheSourcesOwnVoiceWhileItPlays) {
  auto& source = world_.CreateObject("Crowd").AddComponent<engine::AudioSource>();
  source.clip = audio_.Clip("cheerSting");
  // Looping keeps the voice going through all the renders below, so a quiet result can only come
  // from volume or mute.
  source.loop = true;
  source.Play();
  world_.Frame(1.0F / 60.0F);
  const auto loudness = [this] {
    // Long enough for the volume glide to settle.
    std::vector<float> out(2 * 4800);
    audio_.mixer().Render(out);
    // Of the 4800 stereo frames rendered, only the last 1200 are measured, after the glide.
    return Peak({out.end() - 2400, out.end()});
  };
  const float full = loudness();
  ASSERT_GT(full, 0.05F);
  source.volume = 0.25F;
  // The fields are plainly assigned, so a world frame runs after each change to let the source
  // pass it on to its voice.
  world_.Frame(1.0F / 60.0F);
  // A quarter of the volume is only required to be under half as loud, since each call measures a
  // different stretch of the clip.
  EXPECT_LT(loudness(), full * 0.5F);
  source.mute = true;
  world_.Frame(1.0F / 60.0F);
  // This result is dropped: the render takes up the fade to silence, so the next one can be held
  // to exactly zero.
  loudness();
  EXPECT_EQ(loudness(), 0.0F);
  EXPECT_TRUE(source.isPlaying()) << "a muted voice runs on silently";
}

}  // namespace

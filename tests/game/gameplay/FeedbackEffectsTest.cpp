/*
 * Tests the small components that turn game events and screen properties into sound, vibration,
 * layout and effects. Most tests build a GameplayTestWorld, attach one component, then either call
 * its handler directly or run frames, and read the result from the mixer, the screen or the
 * transforms. The vibration tests share a fixture that swaps the global vibrator for a recording
 * one and keeps its save data in a temporary directory.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/base/GameSettings.hpp"
#include "game/gameplay/AudioManager.hpp"
#include "game/gameplay/DynamicRenderScale.hpp"
#include "game/gameplay/HoopAudio.hpp"
#include "game/gameplay/ParticlePositionController.hpp"
#include "game/gameplay/ParticleSoundPlayer.hpp"
#include "game/gameplay/SafeArea.hpp"
#include "game/gameplay/VibrationTrigger.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/VibrationAndroid.hpp"
#include "support/GameplayTestWorld.hpp"
#include "support/TempDir.hpp"

namespace {

using testsupport::GameplayTestWorld;

TEST(AudioManager, SoundSettingSetsSfxVolumeInDecibels) {
  GameplayTestWorld t;
  auto& manager = t.world.CreateObject("AudioManager").AddComponent<game::AudioManager>();
  auto& source = t.world.CreateObject("sfx").AddComponent<engine::AudioSource>();

  manager.OnAudioSettingChanged(false);
  // The setting acts on the mixer's SFXVolume parameter and leaves the source alone: -80 dB stands
  // for off and 0 dB for unchanged loudness.
  EXPECT_EQ(t.audio.mixer().GetFloat("SFXVolume"), -80.0F);
  source.PlayOneShot(testsupport::Level(0.5F));
  EXPECT_FLOAT_EQ(t.Mix(16)[8], 0.0F) << "sound effects off are silent";

  manager.OnAudioSettingChanged(true);
  EXPECT_EQ(t.audio.mixer().GetFloat("SFXVolume"), 0.0F);
  source.PlayOneShot(testsupport::Level(0.5F));
  // Reading a late sample gives the mixer time to come up from silence; anything above 0.49 of the
  // clip's 0.5 passes.
  EXPECT_GT(t.Mix(4096)[8000], 0.49F) << "switching them on is heard at once";
}

// Records what reaches the platform vibrator.
class RecordingVibrator final : public sdk::Vibrator {
 public:
  // Keeps only a pointer to the caller's list, so the list must outlive the vibrator.
  explicit RecordingVibrator(std::vector<std::int64_t>& calls) : calls_(&calls) {}
  void Vibrate(std::int64_t milliseconds) override { calls_->push_back(milliseconds); }
  // Patterns and cancels are dropped, so the list holds nothing but the lengths of single buzzes
  // in milliseconds.
  void Vibrate(std::span<const std::int64_t> /*pattern*/, std::int32_t /*repeat*/) override {}
  void Cancel() override {}

 private:
  std::vector<std::int64_t>* calls_;
};

// UseVibrator replaces a global and hands back the previous vibrator. TearDown must restore it, or
// the global would go on pointing at a calls_ list that is destroyed with the fixture.
class VibrationTriggerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = game::VibrationAndroid::UseVibrator(std::make_unique<RecordingVibrator>(calls_));
    // The data directory is set before SaveManager is created, so the manager finds the temporary
    // directory from its start.
    t_.world.AddSystem<game::GameSettings>().dataDirectory = dir_.path();
    save_ = &t_.world.CreateObject("SaveManager").AddComponent<game::SaveManager>();
    ball_.tag = "Ball";
  }
  void TearDown() override { game::VibrationAndroid::UseVibrator(std::move(previous_)); }

  [[nodiscard]] engine::Collision HitBy(engine::GameObject& other) const { return {.gameObject = &other, .impulse = {0.0F, 2.0F, 0.0F}}; }

  // Declaration order matters here: dir_ comes before t_ and so outlives the world that saves into
  // it, and ball_ comes after t_ because its initialiser creates an object in that world.
  testsupport::TempDir dir_;
  GameplayTestWorld t_;
  std::vector<std::int64_t> calls_;
  std::unique_ptr<sdk::Vibrator> previous_;
  game::SaveManager* save_ = nullptr;
  engine::GameObject& ball_ = t_.world.CreateObject("Ball");
};

TEST_F(VibrationTriggerTest, BallContactsBuzzOnlyWhileVibrationIsOn) {
  // Saved before the trigger is added, because the trigger takes the setting when it is enabled
  // and not at each contact.
  save_->SaveNewGameData("IsVibrationOn", false);
  auto& ground = t_.world.CreateObject("ground");
  ground.tag = "Stage";
  auto& trigger = ground.AddComponent<game::VibrationTrigger>();
  t_.Frames(1);
  EXPECT_FALSE(trigger.isVibrateOn) << "read from the saved settings";

  trigger.OnCollisionEnter(HitBy(ball_));
  EXPECT_TRUE(calls_.empty()) << "vibration off: the contact does not buzz";

  trigger.SetVibration(true);
  trigger.OnCollisionEnter(HitBy(ball_));
  auto& wall = t_.world.CreateObject("wall_LT");
  trigger.OnCollisionEnter(HitBy(wall));
  // Of the three contacts so far, the first came with vibration off and the third was with an
  // untagged wall, which leaves one buzz. Its 30 ms is the trigger's default power, as this test
  // sets none.
  EXPECT_EQ(calls_, (std::vector<std::int64_t>{30})) << "on from the next ball contact; other objects never buzz";

  trigger.SetVibration(false);
  trigger.OnCollisionEnter(HitBy(ball_));
  EXPECT_EQ(calls_.size(), 1U);
}

TEST_F(VibrationTriggerTest, TakesTheSavedSettingWhenEnabled) {
  save_->SaveNewGameData("IsVibrationOn", true);
  auto& hoop = t_.world.CreateObject("hoop");
  auto& trigger = hoop.AddComponent<game::VibrationTrigger>();
  trigger.vibrationPower = 45;
  EXPECT_TRUE(trigger.isVibrateOn);
  trigger.OnCollisionEnter(HitBy(ball_));
  EXPECT_EQ(calls_, (std::vector<std::int64_t>{45}));

  save_->SaveNewGameData("IsVibrationOn", false);
  // Switching the object off and on enables the trigger again, which makes it pick up the value
  // just saved.
  hoop.SetActive(false);
  hoop.SetActive(true);
  EXPECT_FALSE(trigger.isVibrateOn) << "re-enabled, it reads the setting again";
}

// The volume is the impulse's length clamped to 0.5 through 1: a length of 0.1 is raised to 0.5,
// 0.7 stays as it is, and 40 is cut to 1. The impulse (0.6, 0, 0.8) has length 1 and plays at full
// volume, so all axes count. Even a faint touch is therefore heard.
TEST(HoopAudio, HitVolumeFollowsTheImpulseHeldWithinHalfAndFull) {
  GameplayTestWorld t;
  auto& hoop = t.world.CreateObject("hoop");
  hoop.AddComponent<engine::AudioSource>();
  auto& audio = hoop.AddComponent<game::HoopAudio>();
  audio.hoopHitAudioClips = {testsupport::Level(0.8F), testsupport::Level(0.8F)};
  t.Frames(1);
  struct Case {
    glm::vec3 impulse;
    float volume;
  };
  for (const Case c : {Case{{0.0F, 0.1F, 0.0F}, 0.5F}, Case{{0.6F, 0.0F, 0.8F}, 1.0F}, Case{{0.0F, -0.7F, 0.0F}, 0.7F},
                       Case{{0.0F, 40.0F, 0.0F}, 1.0F}}) {
    t.audio.mixer().StopAll();
    audio.OnCollisionEnter({.impulse = c.impulse});
    EXPECT_EQ(t.audio.mixer().activeVoiceCount(), 1);
    EXPECT_NEAR(t.Heard(), 0.8F * c.volume, 1e-5F) << "impulse length " << glm::length(c.impulse);
  }
}

// Screens up to 720 wide keep their size. 1080 by 2400 is divided by 1.5 to give 720 by 1600,
// while 2160 by 3840 is only halved and stays 1080 wide. The result for 1170 by 2532 matches a
// division by 1.6 with the fractions dropped: 731.25 becomes 731 and 1582.5 becomes 1582.
TEST(DynamicRenderScale, CapsTheWidthNearSevenHundredTwentyKeepingTheAspect) {
  struct Case {
    glm::ivec2 screen;
    glm::ivec2 rendered;
  };
  for (const Case c : {Case{{720, 1280}, {720, 1280}}, Case{{540, 960}, {540, 960}}, Case{{1080, 2400}, {720, 1600}},
                       Case{{1440, 3200}, {720, 1600}}, Case{{1170, 2532}, {731, 1582}}, Case{{2160, 3840}, {1080, 1920}}}) {
    EXPECT_EQ(game::DynamicRenderScale::ScaledResolution(c.screen), c.rendered) << c.screen.x << "x" << c.screen.y;
  }
  // The same sizes again through a live component, which must remember the native size and change
  // the screen's resolution itself.
  for (const Case c : {Case{{720, 1280}, {720, 1280}}, Case{{1080, 2400}, {720, 1600}}}) {
    GameplayTestWorld t(c.screen);
    auto& scale = t.world.CreateObject("DynamicRenderScale").AddComponent<game::DynamicRenderScale>();
    t.Frames(1);
    EXPECT_EQ(scale.nativeScreenRes, c.screen);
    EXPECT_EQ(t.render.screen().resolution(), c.rendered) << "set once at the first frame";
  }
}

TEST(SafeArea, AnchorsTheRectangleToTheSafeFractionsOfTheScreen) {
  GameplayTestWorld t({1080, 2400});
  // The area is given as position and size in pixels: it starts 60 up and is 2220 high, so it ends
  // at 2280. Divided by the height of 2400 this gives the anchors 0.025 and 0.95; the full width
  // gives 0 and 1.
  t.render.screen().SetNativeSafeArea({{0.0F, 60.0F}, {1080.0F, 2220.0F}});
  auto& panel = t.world.CreateObject("SafeArea");
  panel.SetActive(false);
  auto& rect = panel.AddComponent<engine::RectTransform>();
  auto& safe = panel.AddComponent<game::SafeArea>();
  // Activation alone must place the anchors, since no frame runs before they are checked.
  panel.SetActive(true);
  EXPECT_EQ(safe.rectTransform.Get(), &rect);
  EXPECT_EQ(rect.anchorMin, glm::vec2(0.0F, 0.025F));
  EXPECT_EQ(rect.anchorMax, glm::vec2(1.0F, 0.95F));
}

TEST(ParticleSoundPlayer, PlaysOneClipForEachParticleBornThisFrame) {
  GameplayTestWorld t;
  auto& sparks = t.world.CreateObject("sparks");
  sparks.SetActive(false);
  auto& source = sparks.AddComponent<engine::AudioSource>();
  source.volume = 0.1F;
  // With a rate of zero, particles are born only in the two bursts, 3 at the start and 2 after a
  // quarter of a second.
  auto& system = sparks.AddComponent<engine::ParticleSystem>(
      engine::ParticleSettings{.maxParticles = 16, .duration = 0.5F, .looping = false, .playOnAwake = false, .rateOverTime = 0.0F,
                               .bursts = {{0.0F, 3}, {0.25F, 2}}, .startLifetime = {1.0F, 1.0F}});
  auto& player = sparks.AddComponent<game::ParticleSoundPlayer>();
  player.particleEmitAudioClips = {testsupport::Level(1.0F, 48000)};
  sparks.SetActive(true);
  t.Frames(1);
  EXPECT_EQ(player.particles.size(), 16U) << "room for the effect's maximum, allocated once";

  // No clip ends within the 40 frames, so the voice count is a running total of clips started: 3
  // after the first burst, then 3 + 2 = 5.
  std::vector<int> voices;
  system.Play();
  for (int frame = 0; frame < 40; ++frame) {
    t.Frames(1);
    voices.push_back(t.audio.mixer().activeVoiceCount());
  }
  EXPECT_EQ(voices[0], 0) << "the effect emits after LateUpdate";
  EXPECT_EQ(voices[1], 3) << "the first burst, heard in the frame after it is born";
  EXPECT_EQ(voices[5], 3) << "live particles do not play again";
  EXPECT_EQ(voices[20], 5) << "the second burst adds two";
  EXPECT_EQ(voices[39], 5);
}

TEST(ParticlePositionController, PutsTheEffectUnderItsUiElementInThePlaneOfPlay) {
  GameplayTestWorld t({540, 960});
  auto& camera = t.world.CreateObject("Main Camera");
  camera.tag = "MainCamera";
  camera.transform().localPosition = {1.0F, 2.0F, 10.0F};
  camera.AddComponent<engine::Camera>().orthographicSize = 8.0F;
  auto& canvas = t.world.CreateObject("Canvas");
  // The reference resolution equals the screen, so one canvas unit is one pixel and the expected
  // position needs no scaling.
  canvas.AddComponent<engine::Canvas>().referenceResolution = {540.0F, 960.0F};
  auto& label = t.world.CreateObject("scoreLabel", &canvas.transform());
  auto& rect = label.AddComponent<engine::RectTransform>();
  rect.Anchor({0.75F, 0.75F}, {100.0F, 50.0F});

  // The effect hangs under the camera, which sits at z = 10, so its position is checked in world
  // space and not as a local offset.
  auto& effect = t.world.CreateObject("sparkles", &camera.transform());
  effect.AddComponent<game::ParticlePositionController>().startRect = t.world.MakeRef(rect);
  t.Frames(1);
  const glm::vec3 placed = effect.transform().WorldPosition();
  EXPECT_NEAR(placed.z, 0.0F, 1e-4F) << "in the ball's plane, not the camera's";
  // Projecting the world position back through the camera must land on the label's anchor: 0.75 of
  // 540 is 405 and 0.75 of 960 is 720.
  const glm::vec3 onScreen = engine::Camera::Main(t.world)->WorldToScreenPoint(placed);
  EXPECT_NEAR(onScreen.x, 405.0F, 0.01F);
  EXPECT_NEAR(onScreen.y, 720.0F, 0.01F);
}

}  // namespace

/*
 * Checks when the ball makes a sound and how loud it is, by counting the mixer's active voices and
 * measuring its output. Taps arrive through the static BallInputBroadcast event, while bounces are
 * handed straight to OnCollisionEnter with a chosen impulse.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"
#include "game/gameplay/BallAudioPlayer.hpp"
#include "game/gameplay/BallController.hpp"
#include "support/GameplayTestWorld.hpp"

namespace {

TEST(BallAudioPlayer, EveryTapPlaysARandomClipBetweenSoftAndMediumOverWhatStillPlays) {
  testsupport::GameplayTestWorld t;
  auto& ball = t.world.CreateObject("Ball");
  // The object stays inactive until source and player are set up, so that waking sees playOnAwake
  // and the clips already in place.
  ball.SetActive(false);
  auto& source = ball.AddComponent<engine::AudioSource>();
  source.playOnAwake = true;
  source.clip = testsupport::Level(1.0F);
  auto& player = ball.AddComponent<game::BallAudioPlayer>();
  player.audioClips = {testsupport::Level(1.0F)};
  ball.SetActive(true);
  t.Frames(1);
  EXPECT_EQ(t.audio.mixer().activeVoiceCount(), 0) << "the ball's source never plays by itself";

  // No frame runs inside the loop, so no clip can end and the voice count equals the number of
  // taps so far.
  for (int tap = 1; tap <= 20; ++tap) {
    game::BallController::BallInputBroadcast.Raise();
    EXPECT_EQ(t.audio.mixer().activeVoiceCount(), tap) << "taps overlap";
    EXPECT_GE(source.volume, 0.35F);
    EXPECT_LE(source.volume, 0.75F);
  }
}

TEST(BallAudioPlayer, BouncesSoundByTheContactsImpulse) {
  testsupport::GameplayTestWorld t;
  auto& ball = t.world.CreateObject("Ball");
  ball.SetActive(false);
  ball.AddComponent<engine::AudioSource>();
  auto& player = ball.AddComponent<game::BallAudioPlayer>();
  player.audioClips = {testsupport::Level(0.5F)};
  ball.SetActive(true);
  struct Case {
    glm::vec3 impulse;
    float volume;
  };
  // Loudness follows the impulse's length, not its direction: 1.5 up gives half volume and 9 down
  // gives full volume.
  for (const Case c : {Case{{0.0F, 1.5F, 0.0F}, 0.5F}, Case{{0.0F, -9.0F, 0.0F}, 1.0F}, Case{{0.0F, 0.0F, 0.0F}, 0.0F}}) {
    // Silences the previous case, so that the count and the level below belong to this contact
    // alone.
    t.audio.mixer().StopAll();
    player.OnCollisionEnter({.impulse = c.impulse});
    EXPECT_EQ(t.audio.mixer().activeVoiceCount(), c.volume > 0.0F ? 1 : 0) << "a contact without impulse is silent";
    EXPECT_NEAR(t.Heard(), 0.5F * c.volume, 1e-5F) << "impulse " << glm::length(c.impulse);
  }
}

}  // namespace

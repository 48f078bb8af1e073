/*
 * Checks the small moving parts of the UI one at a time: the number that counts, the effect that
 * fades in, the title's flicker, the particles that fly to a counter and the click sound. Each
 * test builds a bare world with just the components it needs and steps it by hand at 60 frames a
 * second, so a count of frames divided by 60 is the elapsed time. Components are wired before the
 * first frame, and most checks come after at least one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ButtonClickAudio.hpp"
#include "game/ui/CountTweener.hpp"
#include "game/ui/ParticleUIAttracter.hpp"
#include "game/ui/PostProcessTweener.hpp"
#include "game/ui/TitleFlicker.hpp"

namespace {

constexpr float kFrame = 1.0F / 60.0F;

// A label and the tweener that writes to it. The world is declared first because the two
// references are initialised from it, in order of declaration.
struct CountScene {
  engine::World world;
  engine::Label& label = world.CreateObject("rewardLabel").AddComponent<engine::Label>();
  game::CountTweener& tweener = world.CreateObject("CountTweener").AddComponent<game::CountTweener>();
  CountScene() {
    tweener.targetText = world.MakeRef(label);
    // One frame passes with the target set before a test starts a count.
    world.Frame(kFrame);
  }
};

TEST(CountTweener, CountsDownOverItsDurationOneStepAFrame) {
  CountScene scene;
  scene.tweener.StartTweener(50.0F, 0.0F);
  // Read before any frame runs, so StartTweener itself must have written the first number.
  std::vector<int> shown{std::stoi(scene.label.text)};
  // The limit of 90 frames makes a count that never ends fail the next check instead of hanging
  // the test.
  for (int frame = 0; frame < 90 && !scene.tweener.tweenSequence.empty(); ++frame) {
    scene.world.Frame(kFrame);
    shown.push_back(std::stoi(scene.label.text));
  }
  EXPECT_TRUE(scene.tweener.tweenSequence.empty()) << "the handle clears when the count ends";
  EXPECT_EQ(shown.front(), 50) << "the first frame shows the start";
  EXPECT_LE(shown.back(), 1) << "the last frame shows a number near 0";
  EXPECT_GE(*std::min_element(shown.begin(), shown.end()), 0) << "never below the end";
  // Read from the back the numbers must not fall, which means that they never rise while counting
  // down.
  EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
  // The reading taken before the loop plus about 60 from the frames.
  EXPECT_NEAR(static_cast<double>(shown.size()), 61.0, 1.0) << "one second of frames, and the frame that ends it";
}

TEST(CountTweener, StopAndRestartLeaveOneCountAtMost) {
  CountScene scene;
  scene.tweener.StopTween();
  EXPECT_TRUE(scene.tweener.tweenSequence.empty()) << "stopping with nothing running does nothing";

  scene.tweener.StartTweener(100.0F, 0.0F);
  for (int i = 0; i < 30; ++i) scene.world.Frame(kFrame);
  scene.tweener.StopTween();
  const std::string held = scene.label.text;
  for (int i = 0; i < 10; ++i) scene.world.Frame(kFrame);
  EXPECT_EQ(scene.label.text, held) << "a stopped count holds its number";
  EXPECT_TRUE(scene.tweener.tweenSequence.empty());

  scene.tweener.StartTweener(10.0F, 20.0F);
  // A count from 10 to 20 never shows 7, so the label tells which of the two is writing.
  scene.tweener.StartTweener(7.0F, 7.0F);
  scene.world.Frame(kFrame);
  EXPECT_EQ(scene.label.text, "7") << "the second count replaced the first";
  EXPECT_EQ(scene.tweener.RunningSequenceCount(), 1U);
}

TEST(PostProcessTweener, FadesTheVolumeInOverFourSecondsAndStopsAtOne) {
  engine::World world;
  auto& object = world.CreateObject("Post");
  auto& volume = object.AddComponent<engine::PostProcessVolume>();
  auto& tweener = object.AddComponent<game::PostProcessTweener>();
  EXPECT_EQ(volume.weight(), 0.0F) << "nothing of the effect before the first frame";
  // 120 frames are 2 s, half of the four-second fade, hence a weight near 0.5.
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  EXPECT_TRUE(tweener.tweenStarted);
  EXPECT_NEAR(volume.weight(), 0.5F, 0.01F);
  // Another 5 s takes the total to 7 s, well past the end, with the upper bound checked on each
  // frame.
  for (int i = 0; i < 300; ++i) {
    world.Frame(kFrame);
    ASSERT_LE(tweener.volumeWeight, 1.0F);
  }
  EXPECT_EQ(volume.weight(), 1.0F);
  world.Frame(5.0F);
  EXPECT_EQ(tweener.volumeWeight, 1.0F) << "a long frame does not overshoot";
}

TEST(TitleFlicker, FlickersTwoSecondsInAndAtOnceWhenAskedAgain) {
  engine::World world;
  auto& title = world.CreateObject("Title");
  auto& animator = title.AddComponent<engine::Animator>();
  animator.states = {{"Idle", {}, 1.0F}, {"Flicker", {.length = 5.0F}, 1.0F}};
  title.AddComponent<game::TitleFlicker>();
  // 110 frames are about 1.83 s, just before the flicker is due; the 20 that follow reach about
  // 2.17 s, just after it.
  for (int i = 0; i < 110; ++i) world.Frame(kFrame);
  EXPECT_EQ(animator.currentState(), "Idle");
  for (int i = 0; i < 20; ++i) world.Frame(kFrame);
  EXPECT_EQ(animator.currentState(), "Flicker");

  // Lets the flicker get about a second into its 5 s. The state is already "Flicker" before the
  // restart, so only a state time back near 0 can show that it played again.
  for (int i = 0; i < 60; ++i) world.Frame(kFrame);
  ASSERT_GT(animator.stateTime(), 0.5F);
  title.GetComponent<game::TitleFlicker>()->StartFlicker(0.0F);
  world.Frame(kFrame);
  EXPECT_EQ(animator.currentState(), "Flicker");
  EXPECT_LT(animator.stateTime(), 0.05F) << "played again from its start";
}

TEST(ParticleUIAttracter, SitsUnderOneUiPointAndAimsAtTheOther) {
  engine::World world;
  // Supplies the 540 by 960 screen on which the UI positions below are measured.
  world.AddSystem<engine::RenderSystem>(world, std::make_unique<engine::NullRenderBackend>(), glm::ivec2{540, 960});
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().localPosition = {0.0F, 0.0F, 10.0F};
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  // Makes a canvas child placed by its anchor, a fraction of the screen: {0.5, 0.5} is the centre
  // and {1, 1} the corner at (540, 960).
  const auto element = [&](const char* name, glm::vec2 anchor) -> engine::RectTransform& {
    auto& rect = world.CreateObject(name, &canvas.transform()).AddComponent<engine::RectTransform>();
    rect.Anchor(anchor, glm::vec2(100.0F));
    return rect;
  };
  auto& coin = element("coin", {0.5F, 0.5F});
  auto& counter = element("coinCounter", {1.0F, 1.0F});
  auto& effect = world.CreateObject("CoinBurst");
  auto& particles = effect.AddComponent<engine::ParticleSystem>();
  auto& attracter = effect.AddComponent<game::ParticleUIAttracter>();
  attracter._startUIPos = world.MakeRef(coin);
  attracter._targetUI = world.MakeRef(counter);
  world.Frame(kFrame);

  EXPECT_EQ(attracter._particleSystem.Get(), &particles);
  // The coin is at the screen's centre and the camera on the z axis, so the effect belongs at the
  // world's origin.
  const glm::vec3 start = effect.transform().WorldPosition();
  EXPECT_NEAR(start.x, 0.0F, 1e-3F);
  EXPECT_NEAR(start.y, 0.0F, 1e-3F);
  EXPECT_NEAR(start.z, 0.0F, 1e-3F) << "in the play field's plane";
  // The depth of 10 is the camera's distance from the plane z = 0, so this is the counter's corner
  // in the play field.
  const glm::vec3 corner = camera.ScreenToWorldPoint({540.0F, 960.0F, 10.0F});
  EXPECT_NEAR(attracter.targetWorldPos.x, corner.x, 1e-3F);
  EXPECT_NEAR(attracter.targetWorldPos.y, corner.y, 1e-3F);
  EXPECT_EQ(particles.settings().attractTarget, attracter.targetWorldPos);
}

TEST(ButtonClickAudio, EveryClickPlaysTheClickSound) {
  engine::World world;
  auto& audio = world.AddSystem<engine::AudioSystem>(world, engine::AudioOutput::Null);
  auto& object = world.CreateObject("playButton");
  auto& button = object.AddComponent<engine::Button>();
  auto& source = object.AddComponent<engine::AudioSource>();
  auto& clickAudio = object.AddComponent<game::ButtonClickAudio>();
  clickAudio.buttonClickAudioClip = audio.Clip("buttonClick");
  world.Frame(kFrame);
  // The test never gives the source a clip: ButtonClickAudio has handed over its own by the end of
  // the first frame.
  EXPECT_EQ(source.clip, audio.Clip("buttonClick"));
  EXPECT_FALSE(source.isPlaying());
  ASSERT_TRUE(button.Click());
  EXPECT_TRUE(source.isPlaying());

  world.Destroy(object);
  // The object is looked up after a further frame, which gives the destruction time to complete.
  world.Frame(kFrame);
  EXPECT_EQ(world.Find("playButton"), nullptr) << "the button and its click go together without trouble";
}

}  // namespace

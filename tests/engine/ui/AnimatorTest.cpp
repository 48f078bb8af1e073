/*
 * Plays a small state machine of animation clips on a UI overlay and checks the current state and
 * the animated properties at chosen frames. The fixture builds the object tree, fills in states
 * and transitions and then activates the root, which starts the animator. Tests set triggers or
 * bools, and the next frame takes the matching transition. Clip time then runs with the world's
 * scaled time multiplied by the animator's speed. The frame that enters a state shows it at time
 * zero, which is why several tests count one frame extra.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::AnimatedProperty;
using engine::Animator;

constexpr float kFrame = 1.0F / 60.0F;

// An overlay with a group, a child image and a child arrow: "Idle", a one-second "Flash" that
// returns to "Idle", a looping "Blow" entered by a trigger, and a "Hold" state kept by a bool.
struct AnimatorFixture : ::testing::Test {
  engine::World world;
  engine::GameObject& root = world.CreateObject("Overlay");
  engine::CanvasGroup& group = root.AddComponent<engine::CanvasGroup>();
  engine::GameObject& tintObject = world.CreateObject("Tint", &root.transform());
  engine::Image& tint = tintObject.AddComponent<engine::Image>();
  engine::GameObject& arrows = world.CreateObject("Arrows", &root.transform());
  engine::GameObject& arrow = world.CreateObject("Left", &arrows.transform());
  engine::RectTransform& arrowRect = arrow.AddComponent<engine::RectTransform>();
  Animator* animator = nullptr;

  void SetUp() override {
    // The root is inactive while the animator is added and filled in, so that the animator does
    // not start with empty lists. Activating it at the end applies the entry state straight away,
    // before any frame.
    root.SetActive(false);
    animator = &root.AddComponent<Animator>();
    // The first state is the one the animator starts in. Track paths are relative to the
    // animator's object, and a track without a path animates that object itself. Each key is a
    // time in seconds followed by its value.
    animator->states = {
        {.name = "Idle", .clip = {.length = 1.0F, .tracks = {{.property = AnimatedProperty::Alpha, .keys = {{0.0F, glm::vec4(0.0F)}}}}}},
        {.name = "Flash",
         .clip = {.length = 1.0F,
                  .tracks = {{.property = AnimatedProperty::Alpha, .keys = {{0.0F, glm::vec4(0.0F)}, {0.5F, glm::vec4(1.0F)}}},
                             {.path = "Tint", .property = AnimatedProperty::Color,
                              .keys = {{0.0F, {1.0F, 0.0F, 0.0F, 1.0F}}, {1.0F, {0.0F, 0.0F, 1.0F, 0.5F}}}}}}},
        {.name = "Blow",
         .clip = {.length = 2.0F, .loop = true,
                  .tracks = {{.path = "Arrows/Left", .property = AnimatedProperty::Position,
                              .keys = {{0.0F, glm::vec4(0.0F)}, {2.0F, {200.0F, 40.0F, 0.0F, 0.0F}}}},
                             {.path = "Arrows", .property = AnimatedProperty::Scale, .keys = {{0.0F, glm::vec4(2.0F)}}}}}},
        {.name = "Hold", .clip = {.length = 0.5F, .tracks = {{.property = AnimatedProperty::Alpha, .keys = {{0.0F, glm::vec4(0.25F)}}}}}},
    };
    // A transition without a from state can be taken from any state. One with neither trigger nor
    // bool, such as the last, waits for the end of the clip.
    animator->transitions = {
        {.to = "Flash", .trigger = "Flash"},
        {.to = "Blow", .trigger = "Blow"},
        {.to = "Hold", .boolName = "holding"},
        {.from = "Hold", .to = "Idle", .boolName = "holding", .boolValue = false},
        {.from = "Flash", .to = "Idle"},
    };
    root.SetActive(true);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world.Frame(kFrame);
  }
};

TEST_F(AnimatorFixture, ATriggerPlaysItsClipThroughTheKeysAndTheClipsEndLeadsBackToIdle) {
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_FLOAT_EQ(group.alpha, 0.0F) << "the entry state applies at once";
  animator->SetTrigger("Flash");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Flash");
  Frames(15);  // 0.25 s into the clip
  // At 0.25 s alpha is half way to its key at 0.5 s. The tint's keys span a full second, so a
  // quarter has passed: red is 1 - 0.25 = 0.75 and its alpha is 1 - 0.125 = 0.875.
  EXPECT_NEAR(group.alpha, 0.5F, 1e-4F);
  EXPECT_NEAR(tint.color.r, 0.75F, 1e-4F);
  EXPECT_NEAR(tint.color.a, 0.875F, 1e-4F);
  Frames(30);
  EXPECT_NEAR(group.alpha, 1.0F, 1e-4F) << "held after the last key";
  // This makes 15 + 30 + 14 = 59 frames since entry, one short of the clip's second. Two more
  // frames carry it past the end and through the exit to "Idle".
  Frames(14);
  EXPECT_EQ(animator->currentState(), "Flash");
  Frames(2);
  EXPECT_EQ(animator->currentState(), "Idle") << "one second of clip, then its exit";
  EXPECT_FLOAT_EQ(group.alpha, 0.0F);
}

TEST_F(AnimatorFixture, LoopsWrapAndMoveRectTransformsByPathWhileTimeScaleZeroHoldsEverything) {
  animator->SetTrigger("Blow");
  // One frame enters the state and 30 play 0.5 s, a quarter of the two-second clip: 200 / 4 = 50
  // and 40 / 4 = 10.
  Frames(1 + 30);
  EXPECT_NEAR(arrowRect.anchoredPosition.x, 50.0F, 1e-3F);
  EXPECT_NEAR(arrowRect.anchoredPosition.y, 10.0F, 1e-3F);
  EXPECT_FLOAT_EQ(arrows.transform().localScale.x, 2.0F);
  Frames(120);  // one whole loop further
  EXPECT_NEAR(arrowRect.anchoredPosition.x, 50.0F, 1e-2F);
  world.time().timeScale = 0.0F;
  Frames(100);
  EXPECT_NEAR(arrowRect.anchoredPosition.x, 50.0F, 1e-2F);
  world.time().timeScale = 1.0F;
  animator->speed = 2.0F;
  // At double speed 15 frames count as 0.5 s of clip, moving from 0.5 s to 1.0 s, half way to 200.
  Frames(15);
  EXPECT_NEAR(arrowRect.anchoredPosition.x, 100.0F, 1e-2F);
}

TEST_F(AnimatorFixture, BoolsHoldAStateWithoutRestartingItAndUntakenTriggersWait) {
  animator->SetBool("holding", true);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Hold");
  // The 60 frames outlast the 0.5 s clip. The state stays because its one exit needs the bool to
  // be false, and stateTime goes on counting past the clip's end.
  Frames(60);
  EXPECT_EQ(animator->currentState(), "Hold");
  EXPECT_GT(animator->stateTime(), 0.9F) << "not re-entered every frame";
  animator->SetBool("holding", false);
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");

  animator->SetTrigger("Flash");
  // The trigger is withdrawn before a frame could act on it, so the state does not change.
  animator->ResetTrigger("Flash");
  Frames(1);
  EXPECT_EQ(animator->currentState(), "Idle");
  // A name that matches no state leaves the current one playing.
  animator->Play("Nowhere");
  EXPECT_EQ(animator->currentState(), "Idle");
}

}  // namespace

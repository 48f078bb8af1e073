/*
 * Boots the scene "Game" and inspects the objects it built, so a reference left unset in the scene
 * shows up here. One test gathers the buttons under the canvases and checks their click clips,
 * presses one to hear it, then looks at the coin. The other boots twice and compares two labels'
 * active flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/gameplay/HoopRingCoins.hpp"
#include "game/ui/ButtonClickAudio.hpp"
#include "StatPanelFixture.hpp"

namespace {

using SceneWiring = testsupport::StatPanelTest;

// Depth first, the object itself before its children; a button's own children are searched too,
// and nothing here checks whether an object is active.
void CollectButtons(engine::Transform& transform, std::vector<engine::GameObject*>& buttons) {
  if (transform.gameObject().GetComponent<engine::Button>() != nullptr) buttons.push_back(&transform.gameObject());
  for (engine::Transform* child : transform.children()) CollectButtons(*child, buttons);
}

TEST_F(SceneWiring, EveryButtonClicksAndTheCoinHasItsSound) {
  Boot();
  std::vector<engine::GameObject*> buttons;
  world_->ForEach<engine::Canvas>([&buttons](engine::Canvas& canvas) { CollectButtons(canvas.transform(), buttons); });
  // Without a lower bound the loop below would pass on an empty list.
  ASSERT_GT(buttons.size(), 20U);
  for (engine::GameObject* button : buttons) {
    const auto* click = button->GetComponent<game::ButtonClickAudio>();
    ASSERT_NE(click, nullptr) << button->Path();
    EXPECT_NE(click->buttonClickAudioClip, nullptr) << button->Path();
  }
  ASSERT_TRUE(Press("openSettingsButton"));
  Frames(1);
  // The clip sits on ButtonClickAudio, but the sound is heard from the AudioSource on the same
  // button.
  EXPECT_TRUE(world_->Find("openSettingsButton")->GetComponent<engine::AudioSource>()->isPlaying());

  auto* coin = world_->FindFirst<game::HoopRingCoins>();
  ASSERT_NE(coin, nullptr);
  ASSERT_TRUE(coin->audioSource);
  ASSERT_NE(coin->audioSource->clip, nullptr);
  EXPECT_EQ(coin->audioSource->clip->name(), "coin");
}

// The services' and ads' status lines are for developers: built (their texts kept), drawn only when
// the game runs with developer text.
TEST_F(SceneWiring, DeveloperStatusLabelsAreDrawnOnlyWithDeveloperText) {
  for (const bool developerText : {false, true}) {
    SCOPED_TRACE(developerText ? "developer text" : "a player's game");
    // Boot copies this flag into the game's settings, so it is set first; Boot then replaces the
    // world, and pointers from the previous pass are dead.
    developerText_ = developerText;
    Boot();
    for (const char* path : {"MenuCanvas/menuForeground/SafeArea/multiPlayerPage/leaderboardDebugLabel", "AchievementCanvas/AchievementPanel/SafeArea/adStatusLabel"}) {
      const engine::GameObject* label = world_->Find(path);
      ASSERT_NE(label, nullptr) << path;
      // activeSelf is the label's own flag, so the closed pages above it do not matter.
      EXPECT_EQ(label->activeSelf(), developerText) << path;
    }
  }
}

}  // namespace

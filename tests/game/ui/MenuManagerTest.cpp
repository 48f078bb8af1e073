/*
 * Builds the HUD and the menu with the managers they need and checks which page takes taps, when a
 * chosen mode starts and which prompts come before it. Build wires the world, Choose clicks
 * through both pages as a player would, and Prompts reads back what the cheer banner was given.
 * Time moves only when a test steps it, so a check right after a click sees the immediate effect
 * and one after Seconds sees what was scheduled.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/screens/GameHud.hpp"
#include "game/scenes/screens/GameMenu.hpp"
#include "game/ui/MenuManager.hpp"
#include "support/GameplayTestWorld.hpp"
#include "support/TempDir.hpp"

namespace {

using game::GameModes;
using game::MenuManager;

// The HUD and the menu as the scene builds them, with the game, save, tutorial and cheer banner.
class MenuTest : public ::testing::Test {
 protected:
  // The order counts: the settings name the save folder before the SaveManager is made, the
  // tutorial flag is saved before the game and tutorial managers exist, and the menu comes last,
  // when its collaborators are in place.
  void Build(bool tutorialDone) {
    auto& world = t_.world;
    world.AddSystem<game::GameSettings>().dataDirectory = dir_.path();
    auto& save = world.CreateObject("SaveManager").AddComponent<game::SaveManager>();
    if (tutorialDone) save.SaveNewGameData("TutorialComplete", true);
    game_ = &world.CreateObject("GameManager").AddComponent<game::GameManager>();
    const game::scenes::HudRefs hud = game::scenes::BuildGameHud(world);
    engine::GameObject& banner = *world.Resolve(hud.cheerPrompt);
    // The banner is off while its component is added and wired, so whatever runs on activation
    // finds the references set.
    banner.SetActive(false);
    prompts_ = &banner.AddComponent<game::CheerPrompts>();
    prompts_->promptRect = hud.promptRect;
    prompts_->cg = hud.cg;
    prompts_->cheerWordsLabel = hud.cheerWordsLabel;
    banner.SetActive(true);
    world.CreateObject("TutorialManager").AddComponent<game::TutorialManager>();
    game::scenes::AddGameMenu(world, hud);
    menu_ = MenuManager::instance;
    ASSERT_NE(menu_, nullptr);
    t_.Frames(1);
  }

  // Joins the prompts already shown with those still waiting, so a test can check the full list
  // without sitting through each one.
  [[nodiscard]] std::vector<std::string> Prompts() const {
    std::vector<std::string> all(prompts_->shownPrompts.begin(), prompts_->shownPrompts.end());
    all.insert(all.end(), prompts_->cheerPromptsStack.begin(), prompts_->cheerPromptsStack.end());
    return all;
  }
  // The wait lets the mode page fade in. A failed ASSERT in here returns to the test and does not
  // end it.
  void Choose(const engine::Ref<engine::Button>& modeButton) {
    ASSERT_TRUE(menu_->singlePlayerButton->Click());
    t_.Seconds(0.3);
    ASSERT_TRUE(modeButton->Click()) << "the mode page takes taps once shown";
  }

  // Declared before the world so that it is destroyed after it: the save folder outlives the
  // objects that use it.
  testsupport::TempDir dir_;
  testsupport::GameplayTestWorld t_;
  game::GameManager* game_ = nullptr;
  game::CheerPrompts* prompts_ = nullptr;
  MenuManager* menu_ = nullptr;
};

TEST_F(MenuTest, TheFirstPageShowsAndTheModePageWaitsBehindIt) {
  Build(true);
  EXPECT_TRUE(menu_->isMenuShowing);
  EXPECT_EQ(menu_->cg_foreground->alpha, 1.0F);
  EXPECT_FALSE(menu_->challengeButton->IsInteractable()) << "the mode page is hidden at first";
  EXPECT_TRUE(menu_->singlePlayerButton->IsInteractable());
  EXPECT_TRUE(game_->isGameOver);

  ASSERT_TRUE(menu_->singlePlayerButton->Click());
  // No frame has run since the click, so the pages swap their taps at once and not when a fade
  // ends.
  EXPECT_FALSE(menu_->singlePlayerButton->IsInteractable());
  for (const auto* button : {&menu_->challengeButton, &menu_->timeTrailButton, &menu_->practiceButton}) EXPECT_TRUE((*button)->IsInteractable());
  EXPECT_FALSE(game_->isMultiplayer);
}

TEST_F(MenuTest, BeforeTheTutorialAnyChoiceStartsPracticeAtOnceAndTheChoiceFollowsTheTutorial) {
  Build(false);
  Choose(menu_->challengeButton);
  EXPECT_FALSE(menu_->isMenuShowing);
  EXPECT_FALSE(game_->isGameOver) << "the tutorial level starts at once";
  EXPECT_EQ(game_->gameModes, GameModes::Practice);
  EXPECT_EQ(game::TutorialManager::instance->userInitiatedGameMode, GameModes::Challenge);
  EXPECT_TRUE(Prompts().empty());

  // Ends the tutorial by hand, flag first and then the broadcast, so that listeners already find
  // it completed.
  game::TutorialManager::instance->isTutorialCompleted = true;
  game::TutorialManager::TutorialCompletedBroadcast.Raise();
  t_.Seconds(0.6);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated", "Beat your highscore", "Game begins now"}));
  EXPECT_EQ(game_->gameModes, GameModes::Challenge) << "the first choice follows the tutorial";
}

// Times are in seconds from the mode button's click: by promptsBy the prompts must be in, and
// around startsAt the level must start.
struct ModeCase {
  GameModes mode;
  const char* button;
  std::vector<std::string> prompts;
  double promptsBy;
  double startsAt;
};

// GoogleTest finds this overload by the argument's type and prints the mode's name in place of the
// raw bytes of the struct.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << game::ToString(c.mode); }

// Joins the menu fixture with a parameter, so each mode gets a world of its own.
class MenuModeTest : public MenuTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MenuModeTest, AfterTheTutorialTheModeHasItsPromptsThenStarts) {
  const ModeCase& c = GetParam();
  Build(true);
  engine::GameObject* button = t_.world.Find(c.button);
  ASSERT_NE(button, nullptr);
  Choose(t_.world.MakeRef(*button->GetComponent<engine::Button>()));
  EXPECT_FALSE(menu_->isMenuShowing);
  t_.Seconds(c.promptsBy);
  EXPECT_EQ(Prompts(), c.prompts);
  // Stops 0.1 s short of the start and the next step goes 0.05 s past it. For Practice that is
  // 1.05 + 1.85 = 2.9 s with no level yet, then 3.05 s with one running.
  t_.Seconds(c.startsAt - c.promptsBy - 0.1);
  EXPECT_TRUE(game_->isGameOver) << "not before the lead-in is over";
  t_.Seconds(0.15);
  EXPECT_FALSE(game_->isGameOver);
  EXPECT_EQ(game_->gameModes, c.mode);
}

// The last argument names each case after its mode; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, MenuModeTest,
                         ::testing::Values(ModeCase{GameModes::Practice, "practiceButton", {"Practice Mode"}, 1.05, 3.0},
                                           ModeCase{GameModes::Challenge, "challengeButton", {"Beat your highscore", "Game begins now"}, 0.55, 2.5},
                                           ModeCase{GameModes::TimeTrail, "timeTrailButton", {"Beat your highscore", "Game begins now"}, 0.55, 2.5}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(game::ToString(info.param.mode)); });

TEST_F(MenuTest, TheMenuTakesEveryTapWhileShownAndNoneOnceHidden) {
  Build(true);
  auto& events = engine::EventSystem::For(t_.world);
  events.SetScreen(engine::UiScreen::Full({540.0F, 960.0F}));
  // Tests a grid of 9 by 16 points, 60 pixels apart. The ASSERT leaves the lambda at the first
  // wrong point, so one fault doesn't print up to 144 failures.
  const auto blockedEverywhere = [&events](bool expected) {
    for (float x = 15.0F; x < 540.0F; x += 60.0F) {
      for (float y = 15.0F; y < 960.0F; y += 60.0F) ASSERT_EQ(events.IsPointerOverGameObject({x, y}), expected) << x << ", " << y;
    }
  };
  blockedEverywhere(true);
  menu_->StartGame(GameModes::Challenge);
  // Checked with no frame run since StartGame, so a menu still fading out must already let taps
  // through to the game.
  blockedEverywhere(false);
  t_.Seconds(0.3);
  blockedEverywhere(false);
}

// The end of a level leaves the screen to the stat panel; going home brings the menu back on its first page.
TEST_F(MenuTest, TheMenuComesBackOnTheFirstPageAfterALevelEnds) {
  Build(true);
  Choose(menu_->challengeButton);
  // Longer than the 2.5 s lead-in of a Challenge, so the level is running when it is ended below.
  t_.Seconds(3.0);
  ASSERT_FALSE(game_->isGameOver);
  game_->LevelEnded();
  t_.Seconds(3.0);
  EXPECT_FALSE(menu_->isMenuShowing) << "the menu waits for the player's choice on the end screen";
  menu_->ShowMenu();
  t_.Seconds(0.3);
  EXPECT_TRUE(menu_->isMenuShowing);
  EXPECT_TRUE(menu_->singlePlayerButton->IsInteractable());
  EXPECT_FALSE(menu_->challengeButton->IsInteractable());
}

}  // namespace

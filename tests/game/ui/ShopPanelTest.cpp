/*
 * Drives the ball shop through button presses, taps and keys, and checks the outcome in the list's
 * labels, the game manager's coins and the save file on disk. A test calls Open with a balance,
 * then ShowItem to scroll, then presses "buyButton": on an unowned ball that buys, on an owned or
 * free one it equips and closes. Scrolling starts a pop-up during which further scroll presses are
 * dropped, so the helpers wait between steps.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/EventSystem.hpp"
#include "engine/ui/KeyboardFocus.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/shop/BallsInventory.hpp"
#include "StatPanelFixture.hpp"

namespace {

// The ball shop as the scene builds it: "Hardwood Classic" (free), "Beach Bum" (40), "Bubblegum
// Bouncer" (75), "Comet Streak" (120) ... "Golden Swish" (400), last.
class ShopPanel : public testsupport::StatPanelTest {
 protected:
  // The balance goes into the save data and into the game manager, whose TotalCoinsCollected() the
  // tests read back. Call it before any other helper, since it finds list_ and panel_.
  void Open(std::int32_t coins) {
    Boot([coins](game::PlayerData& data) { data.totalCoinsCollected = coins; });
    Game().TotalCoinsCollected(coins);
    list_ = world_->FindFirst<game::BallListScroller>();
    panel_ = world_->FindFirst<game::BallsInventory>();
    ASSERT_NE(list_, nullptr);
    ASSERT_TRUE(Press("openBallShopButton"));
    Seconds(0.5F);
  }
  // Scrolls to the item and lets its pop-up finish.
  void ShowItem(int index) {
    // The index has to be one the list holds, 0 to 6: scrolling wraps, so any other value would
    // loop forever. The wait of 24 frames matters because a press during the pop-up still returns
    // true but does not move the list.
    while (list_->currentIndex != index) {
      ASSERT_TRUE(Press("nextButton"));
      Seconds(0.4F);
    }
  }
  [[nodiscard]] std::string Label() const { return list_->buttonLabel->text; }
  [[nodiscard]] std::string Counter() const { return game::GameStatUIController::instance->coinCounterLabel->text; }

  game::BallListScroller* list_ = nullptr;
  // Hides the fixture's own panel_, the stat controller, which is why Counter() goes through the
  // instance.
  game::BallsInventory* panel_ = nullptr;
};

TEST_F(ShopPanel, AFreeItemShowsConfirmAndConfirmingEquipsItAndCloses) {
  Open(0);
  EXPECT_EQ(list_->currentIndex, 0);
  EXPECT_EQ(Label(), "Confirm");
  ASSERT_TRUE(Press("buyButton"));
  EXPECT_FALSE(panel_->IsOpen());
  // Read back from disk, so equipping must already have been saved.
  EXPECT_EQ(SavedFile()["activeBall"], "Hardwood Classic");
}

TEST_F(ShopPanel, BuyingLeavesTheChangeShowsConfirmAndASecondPressEquipsForTheNextLevel) {
  Open(270);
  ShowItem(3);
  EXPECT_EQ(list_->nameLabel->text, "Comet Streak");
  EXPECT_EQ(Label(), "120");
  EXPECT_EQ(list_->shortfallLabel->text, "") << "affordable: nothing is missing";
  ASSERT_TRUE(Press("buyButton"));
  // 270 - 120 = 150.
  EXPECT_EQ(Game().TotalCoinsCollected(), 150);
  EXPECT_EQ(Label(), "Confirm");
  EXPECT_EQ(Counter(), "150") << "the coin counter follows the purchase";
  EXPECT_TRUE(panel_->IsOpen()) << "a purchase does not equip";
  EXPECT_EQ(SavedFile()["totalCoinsCollected"], 150);

  ASSERT_TRUE(Press("buyButton"));
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_EQ(game::BallManager::instance->activeBallName, "Comet Streak");
  EXPECT_EQ(SavedFile()["activeBall"], "Comet Streak");
  EXPECT_EQ(Game().TotalCoinsCollected(), 150) << "equipping costs nothing";
}

TEST_F(ShopPanel, AnItemJustOutOfReachShowsItsPriceAndCannotBePressed) {
  // One coin below the price of 120, the closest balance that must still be refused; it also
  // brings out the singular "1 more coin".
  Open(119);
  ShowItem(3);
  EXPECT_EQ(Label(), "120");
  EXPECT_EQ(list_->shortfallLabel->text, "1 more coin needed") << "out of reach is said in words, not by the dimming alone";
  EXPECT_FALSE(list_->buyButton->interactable);
  EXPECT_FALSE(Press("buyButton"));
  EXPECT_EQ(Game().TotalCoinsCollected(), 119);
}

// The player taps the price of an item out of reach: the line under it says so and the price
// pulses; nothing is bought, and the shortfall comes back a little later.
TEST_F(ShopPanel, TappingAPriceOutOfReachSaysNotEnoughCoinsAndPulsesThePrice) {
  Open(119);
  ShowItem(3);
  const engine::GameObject& buy = list_->buyButton->gameObject();
  // Press refuses a button that is not interactable, so the tap is injected as input at the
  // button's centre, laid out on the event system's own screen.
  const glm::vec2 point = engine::Place(buy, engine::EventSystem::For(*world_).screen())->ScreenBounds().center();
  input_->InjectTap(point);
  Frames(1);
  EXPECT_EQ(list_->shortfallLabel->text, "Not enough coins");
  Seconds(0.1F);
  EXPECT_GT(list_->buttonLabel->transform().localScale.x, 1.1F) << "the price pulses";
  Seconds(0.5F);
  EXPECT_FLOAT_EQ(list_->buttonLabel->transform().localScale.x, 1.0F) << "and settles back";
  EXPECT_EQ(Game().TotalCoinsCollected(), 119);
  EXPECT_EQ(Label(), "120");
  // About 2.6 seconds after the tap by now (1 + 6 + 30 + 120 frames).
  Seconds(2.0F);
  EXPECT_EQ(list_->shortfallLabel->text, "1 more coin needed");
}

// The same price out of reach, reached with Tab as a keyboard or pad player does, and pressed with
// Enter: the same words as a tap.
TEST_F(ShopPanel, TheKeyboardReachesAPriceOutOfReachAndEnterSaysNotEnoughCoins) {
  Open(119);
  ShowItem(3);
  auto& focus = engine::KeyboardFocus::For(*world_);
  // Stops as soon as the buy button has the focus; the limit of 12 ends the loop if Tab never gets
  // there, and the assertions below tell the two apart.
  for (int step = 0; step < 12 && !(focus.focused() && focus.focused()->button == list_->buyButton.Get()); ++step) Key(engine::Key::Tab);
  ASSERT_TRUE(focus.focused().has_value());
  ASSERT_EQ(focus.focused()->button, list_->buyButton.Get()) << "Tab reaches the refused price";
  Key(engine::Key::Enter);
  EXPECT_EQ(list_->shortfallLabel->text, "Not enough coins");
  EXPECT_EQ(Game().TotalCoinsCollected(), 119);
}

TEST_F(ShopPanel, ScrollingWrapsBothWaysAndPressesDuringThePopUpAreIgnored) {
  Open(0);
  const int last = 6;
  ASSERT_TRUE(Press("previousButton"));
  EXPECT_EQ(list_->currentIndex, last) << "before the first comes the last";
  ASSERT_TRUE(Press("nextButton"));
  // Press succeeds since the button is interactable; it is the list that drops the scroll.
  EXPECT_EQ(list_->currentIndex, last) << "a press during the pop-up is ignored";
  Seconds(0.4F);
  ASSERT_TRUE(Press("nextButton"));
  EXPECT_EQ(list_->currentIndex, 0) << "after the last comes the first";
  EXPECT_EQ(list_->nameLabel->text, "Hardwood Classic");
}

TEST_F(ShopPanel, TheBackKeyClosesTheShopAndTheMenuComesBack) {
  Open(0);
  Key(engine::Key::Escape);
  EXPECT_FALSE(panel_->IsOpen());
  Seconds(0.3F);
  // A hidden button refuses the press, so success means the menu is showing again.
  EXPECT_TRUE(Press("singlePlayerButton"));
}

}  // namespace

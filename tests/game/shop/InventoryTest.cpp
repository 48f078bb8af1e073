/*
 * Runs the ball and backboard shop lists in a small world with save and game managers, and checks
 * what browsing, buying and equipping do to the buttons, the coin balance, the saved data and the
 * broadcasts. Each test calls Start to fill the save, then AddScroller to build one list, and
 * drives that list through its methods or its buttons. Results are read back through the static
 * SaveManager and GameManager instances. A scroll starts a pop-up during which further scrolls are
 * ignored, so the tests run 30 frames between such steps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Label.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/GameSettings.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/BallListScroller.hpp"
#include "support/TempDir.hpp"

namespace {

using game::BackboardListScroller;
using game::BallListScroller;
using game::GameManager;
using game::SaveManager;

constexpr float kFrame = 1.0F / 60.0F;

// The costs cover the cases the tests need: 0 for a ball owned without a purchase, 100 for one
// that 250 coins can pay and 99 cannot, and 500 for the one used as a saved purchase. The order
// matters too, because the scrolling test relies on the indices 0 to 2.
std::shared_ptr<game::BallCatalogue> Balls() {
  auto catalogue = std::make_shared<game::BallCatalogue>();
  for (const auto& [name, cost] : std::vector<std::pair<std::string, int>>{{"Free", 0}, {"Hundred", 100}, {"Pricey", 500}}) {
    game::BallsDatabase entry;
    entry.ballName = name;
    entry.ballDescription = name + " ball";
    entry.ballCost = cost;
    catalogue->ballsDatabase.push_back(entry);
  }
  return catalogue;
}

// A world with the save and game managers and one shop list with its three buttons and labels.
class Shop : public ::testing::Test {
 protected:
  // Has to run before AddScroller, which builds into world_. No frame runs in here, so the
  // purchases and coins are in the save before the first call of Frames.
  void Start(const std::vector<std::string>& purchased = {}, int coins = 0) {
    world_ = std::make_unique<engine::World>();
    // The directory is set before the SaveManager is created, so the manager has this test's
    // temporary directory from the start.
    world_->AddSystem<game::GameSettings>().dataDirectory = dir_.path();
    engine::TweenManager::For(*world_);
    world_->CreateObject("SaveManager").AddComponent<SaveManager>();
    // Both lists get the same names. "Pricey" matches no entry of the backboard catalogue below,
    // so there it marks nothing as owned.
    SaveManager::instance->playerData.purchasedBalls = purchased;
    SaveManager::instance->playerData.purchasedBackboards = purchased;
    world_->CreateObject("GameManager").AddComponent<GameManager>();
    SaveManager::instance->playerData.totalCoinsCollected = coins;
  }
  template <class Scroller>
  Scroller& AddScroller() {
    engine::GameObject& object = world_->CreateObject("scroller");
    // The object stays inactive until its label, buttons and catalogue are all assigned.
    // Activating it earlier would let the list start up with empty references.
    object.SetActive(false);
    world_->CreateObject("showcase", &object.transform());
    auto& scroller = object.AddComponent<Scroller>();
    scroller.buttonLabel = world_->MakeRef(world_->CreateObject("buttonLabel").AddComponent<engine::Label>());
    scroller.buyButton = world_->MakeRef(world_->CreateObject("buyButton").AddComponent<engine::Button>());
    scroller.nextButton = world_->MakeRef(world_->CreateObject("nextButton").AddComponent<engine::Button>());
    scroller.previousButton = world_->MakeRef(world_->CreateObject("previousButton").AddComponent<engine::Button>());
    // The catalogue field has a different name and type in each list, so the choice is made at
    // compile time; with a plain if, both branches would have to compile for both types.
    if constexpr (std::is_same_v<Scroller, BallListScroller>) {
      scroller.ballsDatabaseScriptableObj = Balls();
    } else {
      auto boards = std::make_shared<game::BackboardCatalogue>();
      for (const auto& [name, cost] : std::vector<std::pair<std::string, int>>{{"Plain", 0}, {"Fancy", 100}}) {
        game::BackboardDatabase entry;
        entry.backboardName = name;
        entry.backboardCost = cost;
        boards->backboardDatabase.push_back(entry);
      }
      scroller.backboardDataScriptableObj = boards;
    }
    object.SetActive(true);
    Frames(30);  // the first item's pop-up is over
    return scroller;
  }
  // Advances the world in fixed steps of 1/60 s, so 30 frames are half a second of game time
  // whatever the speed of the machine.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(kFrame);
  }
  void TearDown() override { world_.reset(); }

  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

TEST_F(Shop, FreeBallShowsConfirmAndEquipsItWithTheSavedName) {
  Start();
  auto& shop = AddScroller<BallListScroller>();
  std::vector<std::string> equipped;
  // The broadcast is static and outlives the test, while the handler holds a reference to the
  // local vector. It has to be unsubscribed before the vector goes out of scope, or a later
  // broadcast would write to a dead object.
  const auto token = BallListScroller::NewBallEquipedBroadcast.Subscribe([&](const std::string& name) { equipped.push_back(name); });
  EXPECT_EQ(shop.buttonLabel->text, "Confirm");
  EXPECT_TRUE(shop.buyButton->interactable);
  shop.buyButton->Click();
  BallListScroller::NewBallEquipedBroadcast.Unsubscribe(token);
  EXPECT_EQ(equipped, std::vector<std::string>{"Free"});
  EXPECT_EQ(SaveManager::instance->playerData.activeBall, "Free");
}

TEST_F(Shop, BuyingAnAffordableBallPaysSavesAndWaitsForConfirm) {
  Start({}, 250);
  auto& shop = AddScroller<BallListScroller>();
  shop.ScrollNext();
  Frames(30);
  // The ball at index 1 is not owned, so the button shows its price instead of "Confirm".
  EXPECT_EQ(shop.buttonLabel->text, "100");
  std::vector<std::pair<std::string, int>> bought;
  std::vector<std::string> equipped;
  const auto buy = BallListScroller::NewBallPurchasedBroadcast.Subscribe([&](const std::string& name, std::int32_t left) { bought.emplace_back(name, left); });
  const auto equip = BallListScroller::NewBallEquipedBroadcast.Subscribe([&](const std::string& name) { equipped.push_back(name); });

  // The first press buys: 250 - 100 leaves 150, both in the manager and in the save, and the
  // button changes to "Confirm".
  shop.BuyBalls();
  EXPECT_EQ(GameManager::instance->totalCoinsCollected, 150);
  EXPECT_EQ(SaveManager::instance->playerData.totalCoinsCollected, 150);
  EXPECT_EQ(SaveManager::instance->playerData.purchasedBalls, std::vector<std::string>{"Hundred"});
  EXPECT_EQ(shop.buttonLabel->text, "Confirm");
  EXPECT_TRUE(equipped.empty()) << "a purchase does not equip";
  EXPECT_TRUE(SaveManager::instance->playerData.activeBall.empty());

  // The ball is owned by now, so the same call takes the equip path: no second payment and no
  // second purchase broadcast.
  shop.BuyBalls();
  BallListScroller::NewBallPurchasedBroadcast.Unsubscribe(buy);
  BallListScroller::NewBallEquipedBroadcast.Unsubscribe(equip);
  EXPECT_EQ(bought, (std::vector<std::pair<std::string, int>>{{"Hundred", 150}}));
  EXPECT_EQ(equipped, std::vector<std::string>{"Hundred"});
  EXPECT_EQ(GameManager::instance->totalCoinsCollected, 150) << "the second press only equips";
}

TEST_F(Shop, AnUnaffordableBallCannotBeBought) {
  // One coin short of the 100 that the second ball costs, which tests the edge of the price check.
  Start({}, 99);
  auto& shop = AddScroller<BallListScroller>();
  shop.ScrollNext();
  Frames(30);
  EXPECT_EQ(shop.buttonLabel->text, "100");
  EXPECT_FALSE(shop.buyButton->interactable);
  // Calls the method directly, past the disabled button, to check that the purchase itself refuses
  // and not just the button.
  shop.BuyBalls();
  EXPECT_EQ(GameManager::instance->totalCoinsCollected, 99);
  EXPECT_TRUE(SaveManager::instance->playerData.purchasedBalls.empty());
}

TEST_F(Shop, SavedPurchasesAreOwnedAndScrollingWrapsButWaitsForThePopUp) {
  // The save names only "Pricey", at index 2. "Free" is expected to be owned although the save
  // does not list it.
  Start({"Pricey"});
  auto& shop = AddScroller<BallListScroller>();
  ASSERT_EQ(shop.balls.size(), 3U);
  EXPECT_TRUE(shop.balls[0]->isPurchased);
  EXPECT_FALSE(shop.balls[1]->isPurchased);
  EXPECT_TRUE(shop.balls[2]->isPurchased);

  shop.ScrollPrevious();
  EXPECT_EQ(shop.currentIndex, 2) << "before the first comes the last";
  // No frame has run since the last scroll, so its pop-up is still going. If this call were
  // accepted, the index would drop from 2 to 1.
  shop.ScrollPrevious();
  EXPECT_EQ(shop.currentIndex, 2) << "ignored while the pop-up runs";
  Frames(30);
  shop.nextButton->Click();
  EXPECT_EQ(shop.currentIndex, 0) << "past the last comes the first";
}

TEST_F(Shop, BackboardsUseTheirOwnKeysAndBroadcasts) {
  // Exactly the price of "Fancy": a balance equal to the cost is enough and leaves 0.
  Start({}, 100);
  auto& shop = AddScroller<BackboardListScroller>();
  std::vector<std::string> equipped;
  std::vector<std::pair<std::string, int>> bought;
  const auto token = BackboardListScroller::NewBackboardEquipedBroadcast.Subscribe([&](const std::string& name) { equipped.push_back(name); });
  const auto buy = BackboardListScroller::NewBackboardPurchasedBroadcast.Subscribe([&](const std::string& name, std::int32_t left) { bought.emplace_back(name, left); });
  shop.ScrollNext();
  Frames(30);
  // Empties the recent log first, so that the purchase line found below must come from the presses
  // that follow.
  engine::log::ClearRecent();
  shop.BuyBackboard();
  shop.BuyBackboard();
  BackboardListScroller::NewBackboardEquipedBroadcast.Unsubscribe(token);
  BackboardListScroller::NewBackboardPurchasedBroadcast.Unsubscribe(buy);
  EXPECT_EQ(bought, (std::vector<std::pair<std::string, int>>{{"Fancy", 0}}));
  const std::vector<std::string> lines = engine::log::Recent();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find("New backboard purchased: Fancy, 0 coins left") != std::string::npos; }));
  EXPECT_EQ(GameManager::instance->totalCoinsCollected, 0);
  EXPECT_EQ(SaveManager::instance->playerData.purchasedBackboards, std::vector<std::string>{"Fancy"});
  EXPECT_EQ(SaveManager::instance->playerData.activeBackboard, "Fancy");
  EXPECT_EQ(equipped, std::vector<std::string>{"Fancy"});
}

}  // namespace

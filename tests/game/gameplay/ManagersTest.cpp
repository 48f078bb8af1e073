/*
 * Checks how the ball and backboard managers handle names the catalogue does not have. At boot an
 * unknown saved name is replaced by the first entry, which is written back to the save and logged;
 * during play an unknown ball name is ignored and the current ball stays.
 */
#include <string>

#include "GameSceneFixture.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/shop/BallListScroller.hpp"

namespace {

using Managers = testsupport::GameSceneTest;

TEST_F(Managers, UnknownSavedBallAndBackboardFallBackToTheFirstEntriesWithAWarning) {
  Boot(1, [](game::PlayerData& data) {
    data.activeBall = "Square Ball";
    data.activeBackboard = "Cardboard";
  });
  EXPECT_EQ(game::BallManager::instance->activeBallName, "Hardwood Classic");
  EXPECT_NE(game::BallController::instance, nullptr);
  EXPECT_EQ(game::HoopManager::instance->activeBackboardName, "Schoolyard");
  EXPECT_NE(world_->Resolve(game::HoopManager::instance->activeHoop), nullptr) << "a hidden model waits for the level";
  EXPECT_EQ(game::SaveManager::instance->playerData.activeBall, "Hardwood Classic") << "the fallback is saved";
  EXPECT_EQ(game::SaveManager::instance->playerData.activeBackboard, "Schoolyard");
  int warnings = 0;
  for (const std::string& line : engine::log::Recent()) {
    // A line that held both names would count once, so 2 together with the exact texts below means
    // one warning for each item and no repeats. The fixture clears the log before each test, so
    // older lines cannot add to the count.
    if (line.find("Square Ball") != std::string::npos || line.find("Cardboard") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 2);
  // Both catalogues share one fallback; each still names its own kind of item.
  const auto logged = [](const std::string& text) {
    for (const std::string& line : engine::log::Recent()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(logged("The saved ball 'Square Ball' is not in the catalogue; equipping 'Hardwood Classic'"));
  EXPECT_TRUE(logged("The saved backboard 'Cardboard' is not in the catalogue; equipping 'Schoolyard'"));
}

TEST_F(Managers, EquippingSwapsTheBallAndAnUnknownNameKeepsIt) {
  Boot();
  game::BallListScroller::NewBallEquipedBroadcast.Raise("Bowling Ball");
  Frames(2);
  EXPECT_EQ(game::BallManager::instance->activeBallName, "Bowling Ball");
  EXPECT_FLOAT_EQ(Ball().rb->mass(), 3.0F);
  game::BallListScroller::NewBallEquipedBroadcast.Raise("bowling ball");
  Frames(2);
  EXPECT_EQ(game::BallManager::instance->activeBallName, "Bowling Ball") << "names compare exactly";
  int balls = 0;
  world_->ForEach<game::BallController>([&balls](game::BallController&) { ++balls; });
  // Counted after one swap and one refused name: the old ball must be gone, and neither request
  // may leave a second controller behind.
  EXPECT_EQ(balls, 1);
}

}  // namespace

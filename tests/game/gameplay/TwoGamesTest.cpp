// Two games in one process, each in its own world: their singletons and broadcasts never meet.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/save/SaveManager.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace {

constexpr float kFrame = 1.0F / 60.0F;

// The scene "Game" on a data folder of its own, tutorial done.
struct Game {
  Game(const std::filesystem::path& dataDir, std::uint32_t seed) : world(std::make_unique<engine::World>(seed)) {
    testsupport::BootGame(*world, {.dataDirectory = dataDir});
    world->Frame(kFrame);
    game::SaveManager::instance.In(*world)->playerData.isTutorialComplete = true;
    Frames(2);
  }
  void Frames(int count) const {
    for (int i = 0; i < count; ++i) world->Frame(kFrame);
  }
  [[nodiscard]] game::GameManager& Manager() const { return *game::GameManager::instance.In(*world); }
  [[nodiscard]] game::ScoreManager& Score() const { return *game::ScoreManager::instance.In(*world); }
  [[nodiscard]] game::BallController& Ball() const { return *game::BallController::instance.In(*world); }

  std::unique_ptr<engine::World> world;
};

TEST(TwoGames, EachWorldKeepsItsOwnManagersLevelsAndGoals) {
  const testsupport::TempDir dir;
  Game a(dir.path() / "a", 1);
  Game b(dir.path() / "b", 2);
  ASSERT_NE(game::GameManager::instance.In(*b.world), nullptr) << "the second world's manager is not taken for a duplicate";
  EXPECT_NE(&a.Manager(), &b.Manager());
  EXPECT_NE(game::SaveManager::instance.In(*a.world), game::SaveManager::instance.In(*b.world));

  // A level started in one world runs there alone, down to the ball's input.
  {
    const engine::World::Scope inA(*a.world);
    game::GameManager::instance->LevelStarted();
  }
  a.Frames(30);
  b.Frames(30);
  EXPECT_FALSE(a.Manager().isGameOver);
  EXPECT_TRUE(b.Manager().isGameOver);
  EXPECT_TRUE(a.Ball().isBallInputActive);
  EXPECT_FALSE(b.Ball().isBallInputActive);

  // A goal heard in one world scores there alone.
  game::Hoop::GoalSuccessBroadcast.In(*a.world).Raise(2);
  EXPECT_EQ(a.Score().currentSessionScore, 2);
  EXPECT_EQ(b.Score().currentSessionScore, 0);

  // The first game ends with subscribers of its own still listening; the second plays on.
  a.world.reset();
  EXPECT_EQ(engine::World::Current(), b.world.get());
  EXPECT_EQ(game::GameManager::instance, &b.Manager());
  game::GameManager::instance->LevelStarted();
  b.Frames(30);
  EXPECT_FALSE(b.Manager().isGameOver);
  EXPECT_TRUE(b.Ball().isBallInputActive);
  game::Hoop::GoalSuccessBroadcast.Raise(1);
  EXPECT_EQ(b.Score().currentSessionScore, 1);
  b.world.reset();
  EXPECT_EQ(game::GameManager::instance, nullptr);
  EXPECT_EQ(game::Hoop::GoalSuccessBroadcast.SubscriberCount(), 0U);
}

}  // namespace

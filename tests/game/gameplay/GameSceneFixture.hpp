#pragma once
// The scene "Game" in a world of its own, on a private data folder, ready to play: the tutorial is
// marked done so the hoop shows at the first level start, and the privacy form as answered so it
// never covers the play field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/play/Playfield.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace testsupport {

class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0F / 60.0F;

  void SetUp() override { engine::log::ClearRecent(); }
  void TearDown() override { world_.reset(); }

  // Builds the scene; prepare runs on the fresh save record before any component's first frame.
  void Boot(std::uint32_t seed = 1, const std::function<void(game::PlayerData&)>& prepare = {}) {
    world_ = std::make_unique<engine::World>(seed);
    // A wall clock that stands still, so the card deck's refill clock is the same every run.
    BootGame(*world_, {.dataDirectory = dir_.path(), .settings = [this](game::GameSettings& s) { s.wallClock = [this] { return wallClockNow; }; }});
    Frames(1);
    game::PlayerData& data = game::SaveManager::instance->playerData;
    data.isTutorialComplete = true;
    data.isAdConsentShown = true;
    data.isInputNormal = true;
    if (prepare) prepare(data);
    Frames(2);
    game::Hoop::GoalSuccessBroadcast.Subscribe([this](std::int32_t value) { goals.push_back(value); });
  }
  void StartLevel(game::GameModes mode = game::GameModes::Practice) {
    game::GameManager::instance->gameModes = mode;
    game::GameManager::instance->LevelStarted();
    Frames(30);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(kFrame);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0F + 0.5F)); }

  [[nodiscard]] static game::BallController& Ball() { return *game::BallController::instance; }
  [[nodiscard]] static glm::vec3 HoopPosition() { return game::Hoop::instance->transform().WorldPosition(); }

  // Puts the ball at a point with a velocity, as if thrown from there.
  static void Throw(glm::vec3 position, glm::vec3 velocity) {
    game::BallController& ball = Ball();
    ball.rb->SetKinematic(true);
    ball.transform().SetWorldPosition(position);
    ball.rb->SetKinematic(false);
    ball.rb->SetVelocity(velocity);
  }
  // Glides the hoop's anchor there as a move after a goal does, and lets the hoop settle.
  void PlaceHoop(glm::vec2 position) {
    engine::Transform& anchor = game::HoopManager::instance->hoopController->transform();
    engine::TweenManager::For(*world_).Position(anchor, {position.x, position.y, 0.0F}, {.duration = 0.5F, .ease = engine::Ease::OutQuint});
    Seconds(1.0F);
  }

  // The local wall clock the game reads: 1 January 2025, noon, in ticks since year 1.
  engine::platform::Ticks wallClockNow = 638'712'720'000'000'000;
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
  std::vector<std::int32_t> goals;
};

}  // namespace testsupport

#pragma once
// The mode rules on the real play field, wired as the scene "Game" wires them (HUD, play field with
// its stage, ball and hoop, cheer banner, GameModeManager, Timer, HazardManager and its shower), with
// the game and save managers on a private folder. The player has been through the tutorial and taps
// at the screen's centre line, so the ball rises straight up and lands. Goals are announced as the
// hoop announces them.
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/GameModeManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/Timer.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/play/GameFeedback.hpp"
#include "game/scenes/screens/GameHud.hpp"
#include "game/scenes/play/GameModes.hpp"
#include "game/scenes/play/Playfield.hpp"
#include "support/GameplayTestWorld.hpp"
#include "support/TempDir.hpp"

namespace game::test {

using game::GameManager;
using game::GameModes;

struct ModesTestScene {
  explicit ModesTestScene(const std::string& ballName = "Hardwood Classic") {
    engine::World& w = t.world;
    w.AddSystem<game::GameSettings>().dataDirectory = dir.path();
    input = &w.AddSystem<engine::Input>();
    w.CreateObject("SaveManager").AddComponent<game::SaveManager>();
    game::SaveManager::instance->playerData.activeBall = ballName;
    SetTutorialComplete(true);
    gm = &w.CreateObject("GameManager").AddComponent<GameManager>();
    const game::scenes::HudRefs hud = game::scenes::BuildGameHud(w);
    game::scenes::AddPlayfield(w, hud);
    game::scenes::AddGameFeedback(w, hud);
    game::scenes::AddGameModes(w, hud);
    modes = w.FindFirst<game::GameModeManager>();
    timer = w.FindFirst<game::Timer>();
    hazards = game::HazardManager::instance;
    Seconds(1.0);
    ball = game::BallController::instance;
  }

  void Frames(int count) { t.Frames(count); }
  void Seconds(double seconds) { t.Seconds(seconds); }
  static void SetTutorialComplete(bool complete) { game::SaveManager::instance->playerData.isTutorialComplete = complete; }

  void Start(GameModes mode) const {
    gm->gameModes = mode;
    gm->LevelStarted();
  }
  void Tap() {
    input->InjectTap({270.0F, 480.0F});
    Frames(1);
  }
  static void Goal(int value = 1) { game::Hoop::GoalSuccessBroadcast.Raise(value); }
  void Pause(bool paused) {
    gm->isGamePaused = paused;
    t.world.time().timeScale = paused ? 0.0F : 1.0F;
  }
  [[nodiscard]] glm::vec3 Gravity() { return engine::PhysicsWorld::For(t.world).gravity(); }

  // Every cheer text asked for since the level began, shown or waiting, oldest first.
  [[nodiscard]] std::vector<std::string> Prompts() const {
    const game::CheerPrompts& prompts = *game::CheerPrompts::instance;
    std::vector<std::string> all(prompts.shownPrompts.begin(), prompts.shownPrompts.end());
    all.insert(all.end(), prompts.cheerPromptsStack.begin(), prompts.cheerPromptsStack.end());
    return all;
  }

  testsupport::TempDir dir;
  testsupport::GameplayTestWorld t;
  engine::Input* input = nullptr;
  GameManager* gm = nullptr;
  game::GameModeManager* modes = nullptr;
  game::Timer* timer = nullptr;
  game::HazardManager* hazards = nullptr;
  game::BallController* ball = nullptr;
};

}  // namespace game::test

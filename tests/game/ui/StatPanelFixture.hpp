#pragma once
// The scene "Game" in a world of its own, on a private data folder, with the tutorial done: for the
// screens over a level (pause, end of level) and the menu's pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiCommands.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"
#include "support/BootGame.hpp"

namespace testsupport {

class StatPanelTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0F / 60.0F;

  void Boot(const std::function<void(game::PlayerData&)>& prepare = {}) {
    world_ = std::make_unique<engine::World>(1);
    // Particles advance in the renderer's frame step, and the UI is measured on its screen.
    BootGame(*world_, {.dataDirectory = dir_.path(),
                       .renderScreen = withRenderer_ ? std::optional(glm::ivec2(540, 960)) : std::nullopt,
                       .settings = [this](game::GameSettings& s) { s.developerText = developerText_; }});
    input_ = world_->FindSystem<engine::Input>();
    Frames(1);
    game::PlayerData& data = game::SaveManager::instance->playerData;
    data.isTutorialComplete = true;
    data.isInputNormal = true;
    data.isAdConsentShown = true;
    if (prepare) prepare(data);
    Frames(2);
    panel_ = game::GameStatUIController::instance;
    ASSERT_NE(panel_, nullptr);
  }
  void TearDown() override { world_.reset(); }

  void StartLevel(game::GameModes mode) {
    game::GameManager::instance->gameModes = mode;
    game::GameManager::instance->LevelStarted();
    Frames(30);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(kFrame);
  }
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0F + 0.5F)); }
  // A press as the console's `press` makes it, refused when the button is hidden or not interactable.
  bool Press(const std::string& name) { return engine::PressButton(*world_, name).ok; }
  void Key(engine::Key key) {
    input_->InjectKey(key, true);
    Frames(1);
    input_->InjectKey(key, false);
    Frames(1);
  }
  [[nodiscard]] nlohmann::json SavedFile() const {
    return nlohmann::json::parse(testsupport::ReadSaveText(game::SaveManager::instance->filePath), nullptr, false);
  }
  [[nodiscard]] static game::GameManager& Game() { return *game::GameManager::instance; }

  TempDir dir_;
  bool withRenderer_ = false;  // set before Boot
  bool developerText_ = false;  // set before Boot
  std::unique_ptr<engine::World> world_;
  engine::Input* input_ = nullptr;
  game::GameStatUIController* panel_ = nullptr;
};

}  // namespace testsupport

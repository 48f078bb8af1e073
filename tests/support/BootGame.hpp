#pragma once
// Boots a scene of the game in a world the way tests and benchmarks need it: the settings on a data
// folder, the systems asked for (a 540x960 pointer and keys, the null audio device and the tweens by
// default; a renderer when a screen is given), then the game's scenes registered and one loaded.
// A caller that adds a system of its own (a window, the network manager) calls the two halves.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiRenderPass.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/scenes/Scenes.hpp"

namespace testsupport {

struct GameBoot {
  std::filesystem::path dataDirectory;
  std::string scene = game::kGameScene;
  // The pointer's and keys' screen; no input system when empty.
  std::optional<glm::ivec2> input = glm::ivec2(540, 960);
  bool nullAudio = true;
  // A renderer on this screen (the null backend unless one is given) with the UI pass; none when empty.
  std::optional<glm::ivec2> renderScreen;
  std::unique_ptr<engine::RenderBackend> backend;
  bool uiPass = true;
  // Runs on the settings before any other system exists.
  std::function<void(game::GameSettings&)> settings;
};

// The settings and systems of a booted game, no scene loaded yet.
inline game::GameSettings& AddGameSystems(engine::World& world, GameBoot& boot) {
  if (!boot.dataDirectory.empty()) std::filesystem::create_directories(boot.dataDirectory);
  auto& settings = world.AddSystem<game::GameSettings>();
  settings.dataDirectory = boot.dataDirectory;
  if (boot.settings) boot.settings(settings);
  if (boot.input) world.AddSystem<engine::Input>(*boot.input);
  if (boot.nullAudio) engine::AudioSystem::For(world, engine::AudioOutput::Null);
  engine::TweenManager::For(world);
  if (boot.renderScreen) {
    auto backend = boot.backend ? std::move(boot.backend) : std::make_unique<engine::NullRenderBackend>();
    auto& render = world.AddSystem<engine::RenderSystem>(world, std::move(backend), *boot.renderScreen);
    if (boot.uiPass) engine::UiRenderPass::For(world, render);
  }
  return settings;
}

// The game's scenes registered and one loaded; its objects start on the next frame.
inline void LoadGameScene(engine::World& world, const std::string& scene) {
  game::scenes::RegisterAll(world);
  world.LoadScene(scene);
}

inline void BootGame(engine::World& world, GameBoot boot) {
  AddGameSystems(world, boot);
  LoadGameScene(world, boot.scene);
}

}  // namespace testsupport

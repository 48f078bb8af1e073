/*
 * Passes scene requests, at once or after a wait, to the world, and hears the outcome through the
 * world's scene-loaded event, which updates both the recorded name and the multiplayer flag.
 */
#include "game/core/SceneLoader.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"

namespace game {

engine::WorldInstance<SceneLoader> SceneLoader::instance;

void SceneLoader::Awake() {
  if (instance == nullptr) instance = this;
  world().DontDestroyOnLoad(gameObject());
  Bind(world().sceneLoaded, [this](const std::string& name) { OnSceneLoaded(name); });
}

void SceneLoader::OnDestroy() {
  // Only the registered loader clears the slot, so destroying a duplicate leaves the first one
  // reachable.
  if (instance == this) instance = nullptr;
}

void SceneLoader::LoadScene(const std::string& sceneName) { world().LoadScene(sceneName); }

void SceneLoader::LoadMultiplayerScene(float delayBeforeLoad) { StartSequence(LoadAfter(delayBeforeLoad, kNetworkScene), "LoadMultiplayerScene"); }

void SceneLoader::RestartLevel() {
  activeLevelName = world().activeScene();
  LoadScene(activeLevelName);
}

// The name is taken by value because the coroutine outlives the call that started it; a reference
// could dangle across the wait.
engine::Sequence SceneLoader::LoadAfter(float delay, std::string sceneName) {
  co_await engine::Seconds(delay);
  LoadScene(sceneName);
}

void SceneLoader::OnSceneLoaded(const std::string& sceneName) {
  activeLevelName = sceneName;
  if (GameManager::instance != nullptr) GameManager::instance->IsMultiplayer(sceneName == kNetworkScene);
}

void SceneLoader::WriteState(nlohmann::ordered_json& state) const { state["activeLevelName"] = activeLevelName; }

}  // namespace game

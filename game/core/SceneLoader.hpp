#pragma once
// The one long-lived way the game loads scenes; tells GameManager whether the two-player scene is up.
#include <string>

#include "engine/core/Component.hpp"
#include "game/base/SceneNames.hpp"

namespace game {

class SceneLoader : public engine::Component {
 public:
  static engine::WorldInstance<SceneLoader> instance;

  std::string activeLevelName;

  void LoadScene(const std::string& sceneName);
  void LoadMultiplayerScene(float delayBeforeLoad);
  void RestartLevel();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnSceneLoaded(const std::string& sceneName);
  engine::Sequence LoadAfter(float delay, std::string sceneName);
};

}  // namespace game

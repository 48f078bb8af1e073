#include "game/core/InitManagers.hpp"

#include "game/core/SceneLoader.hpp"

namespace game {

void InitManagers::Awake() {
  // GameManager first: the loader's scene-loaded handler sets a flag on it; SaveManager before any
  // first frame reads the record.
  CreateIfMissing(gameManagerTemplate);
  CreateIfMissing(saveManagerTemplate);
  CreateIfMissing(sceneLoaderTemplate);
  CreateIfMissing(googleAdsManagerTemplate);
  Bind(world().sceneLoaded, [this](const std::string& name) { OnSceneLoaded(name); });
}

void InitManagers::CreateIfMissing(const ManagerTemplate& manager) {
  if (!manager.IsSet() || manager.exists()) return;
  manager.create(world());
}

void InitManagers::OnSceneLoaded(const std::string& sceneName) {
  if (sceneName == kNetworkScene) CreateIfMissing(gamingServiceManagerTemplate);
}

}  // namespace game

#pragma once
// Placed in every scene: creates the long-lived managers that do not exist yet, so whichever
// scene loads first finds its singletons.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/World.hpp"

namespace game {

// A manager's template: whether its instance already exists, and how to make one.
struct ManagerTemplate {
  std::function<bool()> exists;
  engine::Prefab create;
  [[nodiscard]] bool IsSet() const { return exists && create; }
};

class InitManagers : public engine::Component {
 public:
  ManagerTemplate gameManagerTemplate;
  ManagerTemplate saveManagerTemplate;
  ManagerTemplate sceneLoaderTemplate;
  ManagerTemplate googleAdsManagerTemplate;
  ManagerTemplate gamingServiceManagerTemplate;

 protected:
  void Awake() override;

 private:
  void CreateIfMissing(const ManagerTemplate& manager);
  void OnSceneLoaded(const std::string& sceneName);
};

}  // namespace game

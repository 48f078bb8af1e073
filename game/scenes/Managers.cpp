#include "game/scenes/Managers.hpp"

#include "game/core/GameManager.hpp"
#include "game/core/InitManagers.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game::scenes {
namespace {

template <class Manager>
ManagerTemplate TemplateFor(const char* objectName) {
  return ManagerTemplate{
      .exists = [] { return Manager::instance != nullptr; },
      .create = [objectName](engine::World& world) -> engine::GameObject& {
        engine::GameObject& object = world.CreateObject(objectName);
        object.AddComponent<Manager>();
        return object;
      },
  };
}

}  // namespace

void AddInitManagers(engine::World& world) {
  engine::GameObject& boot = world.CreateObject("InitManagers");
  // Built inactive so the templates are in place before it wakes, as a scene file would have them.
  boot.SetActive(false);
  auto& init = boot.AddComponent<InitManagers>();
  init.gameManagerTemplate = TemplateFor<GameManager>("GameManager");
  init.saveManagerTemplate = TemplateFor<SaveManager>("SaveManager");
  init.sceneLoaderTemplate = TemplateFor<SceneLoader>("SceneLoader");
  init.gamingServiceManagerTemplate = TemplateFor<GamingServiceManager>("GamingServiceManager");
  boot.SetActive(true);
}

}  // namespace game::scenes

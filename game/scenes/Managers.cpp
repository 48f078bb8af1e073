#include "game/scenes/Managers.hpp"

#include "game/core/GameManager.hpp"
#include "game/core/InitManagers.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/screens/HouseServices.hpp"
#include "game/services/AdmobConsentManager.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "game/ui/Theme.hpp"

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

// The ads manager and the consent manager share one object and know each other; on a desktop
// they talk to the house-ad provider and the in-game privacy form.
ManagerTemplate AdsManagerTemplate() {
  return ManagerTemplate{
      .exists = [] { return GoogleAdsManager::instance != nullptr; },
      .create = [](engine::World& world) -> engine::GameObject& {
        engine::GameObject& object = world.CreateObject("GoogleAdsManager");
        object.SetActive(false);
        auto& ads = object.AddComponent<GoogleAdsManager>();
        auto& consent = object.AddComponent<AdmobConsentManager>();
        ads.mobileAds = &HouseAdsFor(world);
        ads.admobConsentManager = world.MakeRef(consent);
        consent.consentSdk = &HouseConsentFor(world);
        consent.googleAdsManager = world.MakeRef(ads);
        object.SetActive(true);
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
  init.googleAdsManagerTemplate = AdsManagerTemplate();
  init.gamingServiceManagerTemplate = TemplateFor<GamingServiceManager>("GamingServiceManager");
  boot.SetActive(true);
  // The rest of the scene is built in the palette and at the text size the player chose.
  if (const SaveManager* save = SaveManager::instance) Theme::Use(save->accessSettings.palette, save->accessSettings.textSize);
}

}  // namespace game::scenes

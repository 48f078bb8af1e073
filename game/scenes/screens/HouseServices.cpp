/*
 * Creates each service the first time it is asked for and returns the same one from the world
 * afterwards. Asking for the consent service also brings up the ads provider, because the two
 * share one settings object. GameSettings is read only at creation, so it has to be in the world
 * before the first call; without it the services use defaults and the current folder.
 */
#include "game/scenes/screens/HouseServices.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/GameObject.hpp"
#include "game/base/GameSettings.hpp"
#include "game/services/FirebaseInitialization.hpp"
#include "game/reporting/FirebaseLogEvent.hpp"
#include "game/reporting/LeaderBoardManager.hpp"
#include "sdk/analytics/ServerEventUploader.hpp"
#include "game/scenes/screens/HouseAdPromos.hpp"
#include "game/scenes/screens/HouseAdScreen.hpp"
#include "game/scenes/screens/PrivacyFormPanel.hpp"

namespace game::scenes {
namespace {

// Each error is logged as a warning and loading goes on, so the caller always gets a settings
// object, if need be with its defaults.
std::shared_ptr<sdk::ads::HouseAdSettings> LoadAdSettings(const GameSettings* settings) {
  auto adSettings = std::make_shared<sdk::ads::HouseAdSettings>();
  if (settings == nullptr) return adSettings;
  for (const std::string& error : adSettings->LoadFile(settings->dataDirectory)) engine::log::Warn("{}", error);
  for (const std::string& error : adSettings->ApplyList(settings->adsSettings)) engine::log::Warn("{}", error);
  return adSettings;
}

}  // namespace

sdk::ads::HouseAds& HouseAdsFor(engine::World& world) {
  if (auto* ads = world.FindSystem<sdk::ads::HouseAds>()) return *ads;
  auto& ads = world.AddSystem<sdk::ads::HouseAds>(world, LoadAdSettings(world.FindSystem<GameSettings>()));
  ads.SetPresenter(std::make_unique<HouseAdScreen>(world));
  // Passes the function itself, not a list made now, so the promos can follow what the player owns
  // at the time of the call.
  ads.SetCreativeSource(HouseAdPromos);
  return ads;
}

sdk::consent::HouseConsent& HouseConsentFor(engine::World& world) {
  if (auto* consent = world.FindSystem<sdk::consent::HouseConsent>()) return *consent;
  const auto* settings = world.FindSystem<GameSettings>();
  auto& ads = HouseAdsFor(world);
  auto& consent = world.AddSystem<sdk::consent::HouseConsent>(settings != nullptr ? settings->dataDirectory : std::filesystem::path("."),
                                                              std::shared_ptr<const sdk::ads::HouseAdSettings>(ads.sharedSettings()));
  consent.SetPresenter(std::make_unique<PrivacyFormPanel>(world));
  return consent;
}

sdk::analytics::EventLogAnalytics& EventLogFor(engine::World& world) {
  if (auto* log = world.FindSystem<sdk::analytics::EventLogAnalytics>()) return *log;
  const auto* settings = world.FindSystem<GameSettings>();
  const std::filesystem::path folder = settings != nullptr ? settings->dataDirectory : std::filesystem::path(".");
  // Without GameSettings the log is switched on.
  auto& log = world.AddSystem<sdk::analytics::EventLogAnalytics>(folder, settings == nullptr || settings->analyticsEnabled);
  sdk::services::ServicesClientSettings client;
  if (settings != nullptr) client.address = settings->servicesAddress;
  // The log goes up under the session the leaderboards signed in with; nothing is sent before that.
  log.UseUploader(std::make_unique<sdk::analytics::ServerEventUploader>(folder, client, [] {
    // Looked up on each call instead of being captured, so a sign-in that comes after this setup
    // still counts. An empty string stands for no session.
    LeaderBoardManager* boards = LeaderBoardManager::instance;
    return boards != nullptr && boards->loginSuccessful ? boards->Services().SessionToken() : std::string();
  }));
  return log;
}

void AddAnalytics(engine::World& world) {
  engine::GameObject& object = world.CreateObject("Firebase");
  // Kept inactive while the components are added, so that they start only after their analytics
  // pointers are set. Activating the object earlier would let them start with the pointers unset.
  object.SetActive(false);
  sdk::analytics::Analytics& analytics = EventLogFor(world);
  object.AddComponent<FirebaseInitialization>().analytics = &analytics;
  object.AddComponent<FirebaseLogEvent>().analytics = &analytics;
  object.SetActive(true);
}

}  // namespace game::scenes

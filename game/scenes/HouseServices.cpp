/*
 * Creates the ads, consent and event-log systems on first request and returns the same one on
 * later calls, because each function looks in the world before adding. Consent pulls in the ads
 * system to share its settings object, so either may be asked for first. A world without
 * GameSettings still gets all three, on default values.
 */
#include "game/scenes/HouseServices.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/core/GameObject.hpp"
#include "game/base/GameSettings.hpp"
#include "game/ads/FirebaseInitialization.hpp"
#include "game/ads/FirebaseLogEvent.hpp"
#include "game/scenes/HouseAdPromos.hpp"
#include "game/scenes/HouseAdScreen.hpp"
#include "game/scenes/PrivacyFormPanel.hpp"

namespace game::scenes {
namespace {

std::shared_ptr<sdk::ads::HouseAdSettings> LoadAdSettings(const GameSettings* settings) {
  auto adSettings = std::make_shared<sdk::ads::HouseAdSettings>();
  if (settings == nullptr) return adSettings;
  // File first, list second, so the list is applied on top of what the file set. Errors are logged
  // as warnings and the settings object is used all the same.
  for (const std::string& error : adSettings->LoadFile(settings->dataDirectory)) engine::log::Warn("{}", error);
  for (const std::string& error : adSettings->ApplyList(settings->adsSettings)) engine::log::Warn("{}", error);
  return adSettings;
}

}  // namespace

sdk::ads::HouseAds& HouseAdsFor(engine::World& world) {
  if (auto* ads = world.FindSystem<sdk::ads::HouseAds>()) return *ads;
  auto& ads = world.AddSystem<sdk::ads::HouseAds>(world, LoadAdSettings(world.FindSystem<GameSettings>()));
  ads.SetPresenter(std::make_unique<HouseAdScreen>(world));
  ads.SetCreativeSource(HouseAdPromos);
  return ads;
}

sdk::consent::HouseConsent& HouseConsentFor(engine::World& world) {
  if (auto* consent = world.FindSystem<sdk::consent::HouseConsent>()) return *consent;
  const auto* settings = world.FindSystem<GameSettings>();
  // Consent gets the same settings object the ads use, but through a pointer to const: it can read
  // it, not change it.
  auto& ads = HouseAdsFor(world);
  auto& consent = world.AddSystem<sdk::consent::HouseConsent>(settings != nullptr ? settings->dataDirectory : std::filesystem::path("."),
                                                              std::shared_ptr<const sdk::ads::HouseAdSettings>(ads.sharedSettings()));
  consent.SetPresenter(std::make_unique<PrivacyFormPanel>(world));
  return consent;
}

sdk::analytics::EventLogAnalytics& EventLogFor(engine::World& world) {
  if (auto* log = world.FindSystem<sdk::analytics::EventLogAnalytics>()) return *log;
  const auto* settings = world.FindSystem<GameSettings>();
  // Without GameSettings the log goes to the current folder and is switched on.
  return world.AddSystem<sdk::analytics::EventLogAnalytics>(settings != nullptr ? settings->dataDirectory : std::filesystem::path("."),
                                                            settings == nullptr || settings->analyticsEnabled);
}

void AddAnalytics(engine::World& world) {
  engine::GameObject& object = world.CreateObject("Firebase");
  // Inactive while the components are added, so both have their analytics pointer before they
  // wake.
  object.SetActive(false);
  sdk::analytics::Analytics& analytics = EventLogFor(world);
  object.AddComponent<FirebaseInitialization>().analytics = &analytics;
  object.AddComponent<FirebaseLogEvent>().analytics = &analytics;
  object.SetActive(true);
}

}  // namespace game::scenes

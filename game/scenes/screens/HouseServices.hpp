#pragma once
// The desktop stand-ins for the ads and consent SDKs, made once per world: the house-ad provider
// with the game's promos and ad screen, and the in-game privacy form. Both read the ads settings
// (the data folder's file, then the command line's). The event log stands in for the analytics SDK.
#include "engine/core/World.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "sdk/analytics/EventLogAnalytics.hpp"
#include "sdk/consent/HouseConsent.hpp"

namespace game::scenes {

[[nodiscard]] sdk::ads::HouseAds& HouseAdsFor(engine::World& world);
[[nodiscard]] sdk::consent::HouseConsent& HouseConsentFor(engine::World& world);
// The event log in the data folder; switched off by the command line's "--analytics off".
[[nodiscard]] sdk::analytics::EventLogAnalytics& EventLogFor(engine::World& world);

// The scene's analytics object "Firebase": FirebaseInitialization and FirebaseLogEvent on the event log.
void AddAnalytics(engine::World& world);

}  // namespace game::scenes

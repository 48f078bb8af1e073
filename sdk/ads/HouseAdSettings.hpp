#pragma once
// How the house-ad provider and the consent form behave: fill rates, latencies, failures, adapter
// states, countdowns. Read from "ads_settings.json" in the data folder (a JSON object of the keys
// below), then from the command line's "--ads KEY=VALUE,..."; the console changes them at run time.
// The defaults give a normal game: one ready adapter, every load filled in well under a second.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

struct HouseAdSettings {
  static constexpr const char* kFileName = "ads_settings.json";

  // "adapters": NAME:ready or NAME:notready, several joined by '+'.
  InitializationStatus adapters{{.name = "HouseAds", .initializationState = AdapterState::Ready, .description = "Ready"}};
  double initLatency = 0.25;       // "initLatency": seconds until initialisation completes
  double latency = 0.6;            // "latency": seconds until a load completes
  double rewardedFill = 1.0;       // "rewardedFill" (or "fill" for both): chance that a load gets an ad
  double interstitialFill = 1.0;   // "interstitialFill"
  std::string loadError = "No fill.";                      // "loadError": message of an unfilled load
  double openFailure = 0.0;        // "openFailure": chance that a loaded ad fails to open
  std::string openError = "The ad could not be opened.";   // "openError"
  double expiry = 3600.0;          // "expiry": seconds a loaded ad stays showable
  double countdown = 5.0;          // "countdown": seconds of a rewarded ad before the reward
  double interstitialDelay = 2.0;  // "interstitialDelay": seconds before an interstitial can be closed
  std::string consentUpdateError;  // "consentUpdateError": when set, the consent update fails with it
  std::string consentFormError;    // "consentFormError": when set, loading the privacy form fails with it
  double consentLatency = 0.2;     // "consentLatency": seconds for a consent update or form load

  // Sets one key; the reason when the key is unknown or the value is not valid (nothing changes then).
  [[nodiscard]] std::string Apply(std::string_view key, std::string_view value);
  // "KEY=VALUE,KEY=VALUE"; every pair that is valid is applied, the reasons for the others returned.
  std::vector<std::string> ApplyList(std::string_view list);
  // The settings file, if there is one; the reasons for what could not be used.
  std::vector<std::string> LoadFile(const std::filesystem::path& dataDirectory);

  [[nodiscard]] nlohmann::ordered_json ToJson() const;
};

// "HouseAds:ready+Partner:notready"; the reason in error when it cannot be read.
[[nodiscard]] InitializationStatus ParseAdapters(std::string_view text, std::string& error);

}  // namespace sdk::ads

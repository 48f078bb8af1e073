#pragma once
// The plain values the mobile ads interface passes around: requests, errors, rewards, adapter states.
#include <cstdint>
#include <string>
#include <vector>

namespace sdk::ads {

enum class AdFormat { Rewarded, Interstitial };
[[nodiscard]] const char* ToString(AdFormat format);

struct AdRequest {
  std::vector<std::string> keywords;
  // Set from the player's consent choice: the ad may not be picked for this player.
  bool nonPersonalized = true;
};

struct AdError {
  std::int32_t code = 0;
  std::string domain = "sdk.ads";
  std::string message;

  [[nodiscard]] const std::string& GetMessage() const { return message; }
  // The full text a log line wants: code, domain and message.
  [[nodiscard]] std::string ToString() const;
};

struct Reward {
  std::string type = "Reward";
  double amount = 1.0;
};

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  std::string name;
  AdapterState initializationState = AdapterState::Ready;
  std::string description;
};

// Every mediation adapter in the order the SDK lists them.
using InitializationStatus = std::vector<AdapterStatus>;

}  // namespace sdk::ads

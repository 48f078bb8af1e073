#pragma once
// How a house ad reaches the screen: the provider decides what shows and when it may close; the
// presenter (built by the game with its own UI kit) draws it over everything and reports the
// player's close and click.
#include <functional>
#include <string>

#include "engine/core/Color.hpp"
#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

// One promo the game offers to show: a shop item with its price, or an invitation.
struct HouseAdCreative {
  std::string id;            // stable name, e.g. "ball:Bowling Ball"
  std::string headline;
  std::string body;
  std::string price;         // empty when the promo sells nothing
  std::string callToAction;
  engine::Color primary = engine::kWhite;
  engine::Color secondary = engine::kBlack;
  std::string shape = "ball";  // what the artwork draws: "ball", "backboard" or "players"
  // How well it suits this player (higher first); only used for personalised ads.
  float relevance = 0.0F;
};

// What the ad on screen shows this frame.
struct HouseAdView {
  AdFormat format = AdFormat::Rewarded;
  HouseAdCreative creative;
  double secondsLeft = 0.0;  // of the reward countdown, or until an interstitial can be closed
  bool closable = false;
  bool rewardEarned = false;
};

class HouseAdPresenter {
 public:
  struct Controls {
    std::function<void()> close;
    std::function<void()> click;
  };

  virtual ~HouseAdPresenter() = default;
  virtual void Open(const HouseAdView& view, Controls controls) = 0;
  virtual void Refresh(const HouseAdView& view) = 0;
  virtual void Dismiss() = 0;
};

}  // namespace sdk::ads

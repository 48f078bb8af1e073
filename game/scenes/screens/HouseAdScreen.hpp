#pragma once
// The house ad on screen: a full-screen promo over everything (its own canvas, above every other),
// taking all input. The promo's artwork, name, text and price sit on a card; a countdown runs in
// the corner until the close button takes its place. A tap anywhere but the close button counts
// as the ad's click; an interstitial's promo of a shop item also takes the player to it, and the ad
// closes itself as soon as it may. Objects: "HouseAdCanvas" with "adBody", "adCard", "adCountdown",
// "adFooterLabel" (the reward's countdown, or the invitation to tap) and "closeAdButton".
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Label.hpp"
#include "sdk/ads/HouseAdPresenter.hpp"

namespace game::scenes {

class HouseAdScreen final : public sdk::ads::HouseAdPresenter {
 public:
  static constexpr int kSortingOrder = 1000;

  explicit HouseAdScreen(engine::World& world) : world_(world) {}

  void Open(const sdk::ads::HouseAdView& view, Controls controls) override;
  void Refresh(const sdk::ads::HouseAdView& view) override;
  void Dismiss() override;

 private:
  void BuildCard(engine::GameObject& root, const sdk::ads::HouseAdView& view);
  void OnBodyClicked();
  [[nodiscard]] std::string FooterText(const sdk::ads::HouseAdView& view) const;

  engine::World& world_;
  Controls controls_;
  engine::ObjectHandle root_;
  engine::ObjectHandle closeButton_;
  engine::ObjectHandle countdown_;
  engine::Ref<engine::Label> countdownLabel_;
  engine::Ref<engine::Label> footerLabel_;
  sdk::ads::HouseAdView shown_;
  // The player went to see the promo's item: the ad leaves once it may be closed.
  bool leaving_ = false;
};

}  // namespace game::scenes

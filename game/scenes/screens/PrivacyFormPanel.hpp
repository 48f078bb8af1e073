#pragma once
// The privacy form: a panel over everything that explains ad personalisation and offers the
// choice (personalised or not) and a close button; the current choice is marked. Objects:
// "PrivacyFormCanvas" with "privacyPanel", "personalisedAdsButton", "nonPersonalisedAdsButton"
// and "closePrivacyButton".
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "sdk/consent/ConsentFormPresenter.hpp"

namespace game::scenes {

class PrivacyFormPanel final : public sdk::consent::ConsentFormPresenter {
 public:
  static constexpr int kSortingOrder = 1100;

  explicit PrivacyFormPanel(engine::World& world) : world_(world) {}

  void Open(sdk::consent::AdPersonalisation current, Controls controls) override;
  void Dismiss() override;

 private:
  engine::World& world_;
  Controls controls_;
  engine::ObjectHandle root_;
};

}  // namespace game::scenes

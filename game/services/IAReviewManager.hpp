#pragma once
// Wires the review button to the game's store page (the rating panel instead when no browser opens
// it), and holds the in-app review flow (on a desktop the rating panel), which saves IsGameReviewed
// once it has run.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "game/services/RatingPanel.hpp"
#include "sdk/services/Review.hpp"
#include "sdk/services/UrlOpener.hpp"

namespace game {

class IAReviewManager : public engine::Component {
 public:
  engine::Ref<engine::Button> reviewButton;
  engine::Ref<RatingPanel> ratingPanel;
  std::string storePageUrl;  // build setting

  void RequestToReview();
  void RequestToReviewFlow();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  engine::Sequence ReviewFlow();
  engine::Sequence WatchStorePage();
  void RateInTheGameInstead();
  sdk::services::UrlOpener& Opener();

  std::unique_ptr<sdk::services::InGameReview> _reviewManager;
  std::optional<sdk::services::ReviewInfo> _playReviewInfo;
  std::unique_ptr<sdk::services::UrlOpener> urlOpener_;
  std::optional<sdk::services::ReviewInfo> requestedInfo_;
  std::optional<sdk::services::ReviewErrorCode> requestCode_;
  std::optional<sdk::services::ReviewErrorCode> launchCode_;
};

}  // namespace game

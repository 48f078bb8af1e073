/*
 * Sends the player to the store page and falls back on the in-game review flow when the page
 * cannot be opened. RequestToReview opens the page and WatchStorePage waits for the outcome; an
 * immediate or a later failure both end in RateInTheGameInstead, which starts ReviewFlow. That
 * sequence makes two requests in turn, and its waits end when callbacks fill requestCode_ and
 * launchCode_, with Update polling the review manager meanwhile.
 */
#include "game/services/IAReviewManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void IAReviewManager::Awake() {
  // An address already set on the component wins over the build's default.
  if (storePageUrl.empty()) storePageUrl = SWISH_STORE_PAGE_URL;
}

void IAReviewManager::Start() {
  if (auto* button = reviewButton.Get()) Bind(button->onClick, [this] { RequestToReview(); });
}

void IAReviewManager::Update() {
  if (_reviewManager) _reviewManager->Poll();
}

sdk::services::UrlOpener& IAReviewManager::Opener() {
  if (!urlOpener_) {
    const auto* settings = world().FindSystem<GameSettings>();
    // A missing GameSettings counts as headless.
    urlOpener_ = std::make_unique<sdk::services::UrlOpener>(settings == nullptr || settings->headless);
  }
  return *urlOpener_;
}

void IAReviewManager::RequestToReview() {
  // A new press abandons a review flow that is still waiting, so it does not carry on beside the
  // store page.
  StopSequence("ReviewFlow");
  if (!Opener().Open(storePageUrl)) {
    RateInTheGameInstead();
    return;
  }
  StartSequence(WatchStorePage(), "StorePage");
}

engine::Sequence IAReviewManager::WatchStorePage() {
  // The wait polls the opener itself, because Update polls only the review manager.
  engine::Until handled([this] { return Opener().Poll() != sdk::services::UrlOpener::Outcome::Pending; });
  co_await handled;
  if (Opener().outcome() == sdk::services::UrlOpener::Outcome::Failed) RateInTheGameInstead();
}

// Without a browser the player still gets somewhere to rate the game.
void IAReviewManager::RateInTheGameInstead() {
  engine::log::Info("the store page did not open ({}); showing the rating panel instead", Opener().failure());
  RequestToReviewFlow();
}

void IAReviewManager::RequestToReviewFlow() { StartSequence(ReviewFlow(), "ReviewFlow"); }

engine::Sequence IAReviewManager::ReviewFlow() {
  // One review manager for the run: a flow stopped half-way may still be answered, and its answers
  // land in this component's own fields.
  if (!_reviewManager) _reviewManager = std::make_unique<sdk::services::InGameReview>();
  _reviewManager->SetPresenter([this](std::function<void(int)> finished) {
    if (auto* panel = ratingPanel.Get()) {
      panel->Show(std::move(finished));
    } else {
      // With no panel the flow is still answered, with 0 stars, or the launch would be left
      // waiting for a rating nobody can give.
      finished(0);
    }
  });
  // Codes left from an earlier run would end both waits at once.
  requestCode_.reset();
  launchCode_.reset();
  _reviewManager->RequestReviewFlow([this](const std::optional<sdk::services::ReviewInfo>& returned, sdk::services::ReviewErrorCode code) {
    requestedInfo_ = returned;
    requestCode_ = code;
  });
  co_await engine::Until([this] { return requestCode_.has_value(); });
  if (*requestCode_ != sdk::services::ReviewErrorCode::NoError) {
    engine::log::Info("{}", sdk::services::ToString(*requestCode_));
    co_return;
  }
  _playReviewInfo = requestedInfo_;
  // The info is dereferenced unchecked, so NoError has to come with one.
  _reviewManager->LaunchReviewFlow(*_playReviewInfo, [this](sdk::services::ReviewErrorCode code) { launchCode_ = code; });
  co_await engine::Until([this] { return launchCode_.has_value(); });
  _playReviewInfo.reset();
  if (*launchCode_ != sdk::services::ReviewErrorCode::NoError) {
    engine::log::Info("{}", sdk::services::ToString(*launchCode_));
    co_return;
  }
  // Saving depends on the launch code alone; the number of stars is not seen here.
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("IsGameReviewed", true);
  engine::log::Info("game reviewd");
}

void IAReviewManager::WriteState(nlohmann::ordered_json& state) const {
  state["storePageUrl"] = storePageUrl;
  // Tests the pointer instead of calling Opener(), so that writing the state does not create an
  // opener.
  state["opened"] = urlOpener_ ? urlOpener_->LastOpened() : std::string();
  state["storePage"] = urlOpener_ ? sdk::services::ToString(urlOpener_->outcome()) : "none";
  // The info is held from a successful request until the launch answers, so a flow still waiting
  // for its request reads as not running.
  state["reviewFlowRunning"] = _playReviewInfo.has_value();
}

}  // namespace game

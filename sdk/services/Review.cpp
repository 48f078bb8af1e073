/*
 * Runs a review in two steps: a request issues a numbered ReviewInfo, and a launch spends it and
 * shows the panel. Results are queued in ready_, so callbacks run inside Poll and not in the call
 * that caused them.
 */
#include "sdk/services/Review.hpp"

namespace sdk::services {

std::string_view ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::NoReviewUi: return "NoReviewUi";
    case ReviewErrorCode::FlowAlreadyRunning: return "FlowAlreadyRunning";
    case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
  }
  return "Unknown";
}

void InGameReview::RequestReviewFlow(std::function<void(const std::optional<ReviewInfo>&, ReviewErrorCode)> done) {
  std::optional<ReviewInfo> info;
  ReviewErrorCode code = ReviewErrorCode::NoError;
  if (!presenter_) {
    code = ReviewErrorCode::NoReviewUi;
  } else if (running_) {
    code = ReviewErrorCode::FlowAlreadyRunning;
  } else {
    // A newer request replaces an id not yet launched: after requests 1 and 2, launching 1 gives
    // InvalidRequest.
    issuedRequest_ = nextRequest_++;
    info = ReviewInfo{issuedRequest_};
  }
  ready_.push_back([done = std::move(done), info, code] { done(info, code); });
}

void InGameReview::LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) {
  // The test for 0 rejects a default ReviewInfo while nothing is issued.
  if (info.requestId != issuedRequest_ || issuedRequest_ == 0 || !presenter_) {
    ready_.push_back([done = std::move(done)] { done(ReviewErrorCode::InvalidRequest); });
    return;
  }
  issuedRequest_ = 0;
  // Set before the presenter runs, which may finish at once and clear it.
  running_ = true;
  // As on a phone, the flow reports no error whether the player rated or dismissed it.
  presenter_([this, done = std::move(done)](int stars) {
    lastStars_ = stars;
    running_ = false;
    ready_.push_back([done] { done(ReviewErrorCode::NoError); });
  });
}

void InGameReview::Poll() {
  std::vector<std::function<void()>> ready;
  ready.swap(ready_);
  for (auto& callback : ready) callback();
}

}  // namespace sdk::services

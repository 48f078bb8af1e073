#pragma once
// The game's view of an in-app review service: request a review flow, then launch it with what the
// request returned. InGameReview is the desktop implementation: its flow is a rating panel the game
// draws, handed in as a presenter.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace sdk::services {

enum class ReviewErrorCode { NoError, NoReviewUi, FlowAlreadyRunning, InvalidRequest };

std::string_view ToString(ReviewErrorCode code);

struct ReviewInfo {
  int requestId = 0;
};

class Review {
 public:
  virtual ~Review() = default;
  virtual void RequestReviewFlow(std::function<void(const std::optional<ReviewInfo>&, ReviewErrorCode)> done) = 0;
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) = 0;
  virtual void Poll() = 0;
};

class InGameReview final : public Review {
 public:
  // Shows the rating panel; the panel calls `finished` once, with the stars given (0 when dismissed).
  using Presenter = std::function<void(std::function<void(int stars)> finished)>;

  void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
  void RequestReviewFlow(std::function<void(const std::optional<ReviewInfo>&, ReviewErrorCode)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(ReviewErrorCode)> done) override;
  void Poll() override;
  // The stars of the last finished flow (0: dismissed or none yet).
  int LastStars() const { return lastStars_; }

 private:
  Presenter presenter_;
  int nextRequest_ = 1;
  int issuedRequest_ = 0;
  bool running_ = false;
  int lastStars_ = 0;
  std::vector<std::function<void()>> ready_;
};

}  // namespace sdk::services

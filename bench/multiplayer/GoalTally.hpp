#pragma once
// A bot's goals as its own phone saw them, against the host's count. Every goal its hoop reports is
// looked at on that phone: a goal is a report after which its ball really came down through that
// phone's ring (its centre crossing the ring's plane downward within the ring's radius while the ring
// was in place); a report with no such passage is a slip of the hoop's own rule (the ring moving onto a
// ball, a second report of one drop). Each rise of the player's score on the host is matched to the
// oldest report waiting for it, a goal before a slip. A goal the host never counted was either too
// late for its round (the host's round ended around it, or before it while the news of the end was
// still on its way to this phone) or lost.
#include <deque>
#include <functional>
#include <optional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "MatchDevice.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/scenes/play/Playfield.hpp"

namespace bench {

class GoalTally {
 public:
  // A passage this long after its report (or a little before it) makes the report a goal.
  static constexpr double kPassageAfterReport = 0.5;
  static constexpr double kPassageBeforeReport = 0.2;
  // How long a report waits for the host's count: a transit, the host's wait for the ball, a transit.
  static constexpr double kCountWait = 2.0;
  // A goal the host's round ended this close to is too late for it.
  static constexpr double kRoundEndBefore = 0.2;
  static constexpr double kRoundEndAfter = 1.5;

  struct Figures {
    int reported = 0;
    int scored = 0;
    int counted = 0;
    int tooLate = 0;
    int lost = 0;
    int slips = 0;
    int slipsCounted = 0;

    Figures& operator+=(const Figures& other) {
      reported += other.reported;
      scored += other.scored;
      counted += other.counted;
      tooLate += other.tooLate;
      lost += other.lost;
      slips += other.slips;
      slipsCounted += other.slipsCounted;
      return *this;
    }
  };

  // hostScore: the player's score in the host's copy, which rises by one per counted goal.
  GoalTally(Device& device, std::function<int()> hostScore, std::function<bool()> hostRoundInPlay)
      : device_(&device), hostScore_(std::move(hostScore)), hostRoundInPlay_(std::move(hostRoundInPlay)) {
    game::Hoop_Network::GoalSuccessBroadcast_Local.In(device.world()).Subscribe([this](std::uint64_t, std::int32_t) {
      ++figures.reported;
      reports_.push_back({.time = Now(), .hostRoundOver = !hostRoundInPlay_()});
    });
  }

  // After every frame of both devices.
  void Watch() {
    const double now = Now();
    WatchBall(now);
    const bool inPlay = hostRoundInPlay_();
    if (wasInPlay_ && !inPlay) lastRoundEnd_ = now;
    wasInPlay_ = inPlay;
    const int score = hostScore_();
    if (score > lastScore_) countsWaiting_ += score - lastScore_;
    lastScore_ = score;
    Settle(now);
  }

  Figures figures;

 private:
  struct Report {
    double time = 0;
    // The host's round had ended before this phone heard of it: no claim can reach the host in time.
    bool hostRoundOver = false;
    std::optional<bool> isGoal;
    bool counted = false;
  };

  [[nodiscard]] double Now() const { return device_->world().time().unscaledTime; }

  void WatchBall(double now) {
    const std::optional<glm::vec3> ball = BallInRing();
    if (ball && last_ && last_->y > 0.0F && ball->y <= 0.0F) {
      const float t = last_->y / (last_->y - ball->y);
      const glm::vec3 crossing = *last_ + (*ball - *last_) * t;
      if (glm::length(glm::vec2(crossing.x, crossing.z)) <= game::PlayfieldTuning::kRingRadius) passages_.push_back(now);
    }
    last_ = ball;
  }

  void Settle(double now) {
    for (Report& report : reports_) {
      if (report.isGoal || now - report.time <= kPassageAfterReport) continue;
      while (!passages_.empty() && passages_.front() < report.time - kPassageBeforeReport) passages_.pop_front();
      report.isGoal = !passages_.empty() && passages_.front() <= report.time + kPassageAfterReport;
      if (*report.isGoal) passages_.pop_front();
    }
    // A count goes to the oldest goal waiting, else to the oldest slip.
    for (const bool goals : {true, false}) {
      for (Report& report : reports_) {
        if (countsWaiting_ == 0) break;
        if (report.counted || !report.isGoal || *report.isGoal != goals) continue;
        report.counted = true;
        --countsWaiting_;
      }
    }
    while (!reports_.empty() && reports_.front().isGoal && now - reports_.front().time > kCountWait) {
      Close(reports_.front());
      reports_.pop_front();
    }
    // A rise with no report left to match (a reset in between, say) is not carried over.
    if (reports_.empty()) countsWaiting_ = 0;
  }

  void Close(const Report& report) {
    if (!*report.isGoal) {
      ++figures.slips;
      figures.slipsCounted += report.counted ? 1 : 0;
      return;
    }
    ++figures.scored;
    if (report.counted) {
      ++figures.counted;
    } else if (report.hostRoundOver || (lastRoundEnd_ >= report.time - kRoundEndBefore && lastRoundEnd_ <= report.time + kRoundEndAfter)) {
      ++figures.tooLate;
    } else {
      ++figures.lost;
    }
  }

  // The phone's own ball in the frame of its ring while the ring is in place (a move waits half a
  // second before the hoop sets off), or none.
  [[nodiscard]] std::optional<glm::vec3> BallInRing() const {
    const auto& hoops = device_->Find<game::HoopManager_Network>();
    const game::BallController_Network* ball = device_->Find<game::BallManager_Network>().LocalBall();
    const engine::GameObject* model = device_->world().Resolve(hoops.activeHoop);
    const bool away = hoops.hoop_network && hoops.hoop_network->isHoopMoving && !hoops.unstartedMoveTarget;
    if (ball == nullptr || model == nullptr || !model->activeInHierarchy() || !hoops.hoop_network || away) return std::nullopt;
    const engine::Transform& ring = model->transform();
    return glm::inverse(ring.WorldRotation()) * (ball->transform().WorldPosition() - ring.WorldPosition());
  }

  Device* device_;
  std::function<int()> hostScore_;
  std::function<bool()> hostRoundInPlay_;
  std::deque<Report> reports_;
  std::deque<double> passages_;
  std::optional<glm::vec3> last_;
  int lastScore_ = 0;
  int countsWaiting_ = 0;
  bool wasInPlay_ = false;
  double lastRoundEnd_ = -1e9;
};

}  // namespace bench

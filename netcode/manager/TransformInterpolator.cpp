/*
 * Add queues snapshots in sender time and notes how long each took to arrive; Sample turns local
 * time into a playback time, drops the snapshots it has passed and blends the two around it. The
 * last one dropped stays in previous_, the second point for a velocity once playback passes the
 * newest pose. Reset overrides all this with a held pose until the next accepted Add.
 */
#include "netcode/manager/TransformInterpolator.hpp"

#include <algorithm>
#include <cmath>

namespace netcode {

namespace {

constexpr double kMaxRateCorrection = 0.1;

TransformPose Blend(const TransformPose& a, const TransformPose& b, float t) {
  return {a.position + (b.position - a.position) * t, glm::slerp(a.rotation, b.rotation, t),
          a.scale + (b.scale - a.scale) * t};
}

}  // namespace

void TransformInterpolator::Add(double senderTime, double localTime, const TransformPose& pose, bool resting) {
  // Late and duplicate poses go, so buffered times strictly rise; Sample divides by their
  // differences.
  if (!buffer_.empty() && senderTime <= buffer_.back().time) return;
  transits_.emplace_back(localTime, localTime - senderTime);
  while (transits_.size() > 1 && transits_.front().first < localTime - settings_.offsetWindow) transits_.pop_front();
  if (!buffer_.empty() && buffer_.back().resting && senderTime - buffer_.back().time > settings_.restGap) {
    // The sender sends only changes: motion after a rest starts from the resting pose one interval
    // before the first new pose, rather than creeping away from it over the whole rest.
    buffer_.push_back({senderTime - settings_.restGap, buffer_.back().pose, true});
  }
  buffer_.push_back({senderTime, pose, resting});
  holding_ = false;
}

// The transit times stay, since a teleport does not alter how the two clocks relate. With playing_
// cleared, playback restarts right at its target.
void TransformInterpolator::Reset(const TransformPose& pose) {
  buffer_.clear();
  havePrevious_ = false;
  playing_ = false;
  holding_ = true;
  held_ = pose;
}

double TransformInterpolator::Offset() const {
  double offset = transits_.front().second;
  for (const auto& [arrival, transit] : transits_) offset = std::min(offset, transit);
  return offset;
}

void TransformInterpolator::AdvancePlayback(double localTime) {
  const double target = localTime - Offset() - settings_.delay;
  if (!playing_ || std::abs(target - playback_) > settings_.snapError) {
    playback_ = target;
    playing_ = true;
  } else {
    const double dt = std::max(0.0, localTime - lastLocal_);
    const double error = target - (playback_ + dt);
    // A frame of 0.016 s with an error of 0.01 s steps by 0.016 + 0.0016 = 0.0176 s.
    playback_ += dt + std::clamp(error, -kMaxRateCorrection * dt, kMaxRateCorrection * dt);
  }
  lastLocal_ = localTime;
}

bool TransformInterpolator::Sample(double localTime, TransformPose& out) {
  if (holding_) {
    out = held_;
    return true;
  }
  if (buffer_.empty()) return false;
  AdvancePlayback(localTime);
  // One snapshot stays behind, so front() below is valid.
  while (buffer_.size() >= 2 && buffer_[1].time <= playback_) {
    previous_ = buffer_.front();
    havePrevious_ = true;
    buffer_.pop_front();
  }
  const Snapshot& first = buffer_.front();
  if (playback_ <= first.time) {
    if (!havePrevious_ || first.time <= previous_.time) {
      out = first.pose;
    } else {
      const double t = (playback_ - previous_.time) / (first.time - previous_.time);
      out = Blend(previous_.pose, first.pose, static_cast<float>(std::clamp(t, 0.0, 1.0)));
    }
    return true;
  }
  if (buffer_.size() >= 2) {
    const Snapshot& next = buffer_[1];
    out = Blend(first.pose, next.pose, static_cast<float>((playback_ - first.time) / (next.time - first.time)));
    return true;
  }
  // Past the newest pose: carry its motion on briefly, then hold.
  out = first.pose;
  if (!first.resting && havePrevious_ && first.time > previous_.time) {
    const double ahead = std::min(playback_ - first.time, settings_.maxExtrapolation);
    const glm::vec3 velocity =
        (first.pose.position - previous_.pose.position) / static_cast<float>(first.time - previous_.time);
    out.position += velocity * static_cast<float>(ahead);
  }
  return true;
}

}  // namespace netcode

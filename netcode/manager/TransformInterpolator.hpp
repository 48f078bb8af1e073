#pragma once
// Turns a stream of timestamped poses from another device into a smooth pose for every frame: it shows
// the sender's motion a fixed delay in the past, interpolating between the two poses around that
// moment, so late, lost or reordered updates do not show as jumps. The sender's clock is mapped onto
// the local one by the smallest transit time seen lately; the playback clock follows that mapping at
// no more than a tenth faster or slower than real time.

#include <deque>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace netcode {

struct TransformPose {
  glm::vec3 position{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 scale{1.0F};
};

struct InterpolationSettings {
  double delay = 0.12;             // seconds behind the newest pose; covers send interval and jitter
  double maxExtrapolation = 0.05;  // seconds a pose may be carried on past the newest one
  double restGap = 1.0 / 30.0;     // the sender's interval: motion after a rest starts this long before its first pose
  double offsetWindow = 2.0;       // seconds of transit times the clock mapping looks back on
  double snapError = 0.25;         // a playback clock further off than this jumps instead of easing
};

class TransformInterpolator {
 public:
  explicit TransformInterpolator(InterpolationSettings settings = {}) : settings_(settings) {}

  // A pose the sender had at senderTime (its clock), arriving at localTime (this device's clock);
  // a resting pose is held once reached, never carried on.
  void Add(double senderTime, double localTime, const TransformPose& pose, bool resting = false);
  // Drops everything and holds this pose (a teleport).
  void Reset(const TransformPose& pose);
  // The pose to show at localTime; false until a pose has arrived.
  bool Sample(double localTime, TransformPose& out);

  [[nodiscard]] std::size_t Buffered() const { return buffer_.size(); }

 private:
  struct Snapshot {
    double time = 0;
    TransformPose pose;
    bool resting = false;
  };
  [[nodiscard]] double Offset() const;
  void AdvancePlayback(double localTime);

  InterpolationSettings settings_;
  std::deque<Snapshot> buffer_;
  std::deque<std::pair<double, double>> transits_;  // (arrival, arrival - sent)
  Snapshot previous_;                               // the last snapshot pruned, for extrapolation
  bool havePrevious_ = false;
  bool holding_ = false;  // a teleport: show the held pose until the next update
  TransformPose held_;
  double playback_ = 0;
  double lastLocal_ = 0;
  bool playing_ = false;
};

}  // namespace netcode

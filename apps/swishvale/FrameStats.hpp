#pragma once
// The frame rate and the time a frame's work takes, averaged over the last second or so, for the
// console's "state" and the F3 overlay.
#include <chrono>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace app {

class FrameStats {
 public:
  using Clock = std::chrono::steady_clock;

  // A frame's work ran from start to end.
  void Record(Clock::time_point start, Clock::time_point end);

  [[nodiscard]] double framesPerSecond() const { return fps_; }
  [[nodiscard]] double frameMilliseconds() const { return workMs_; }
  bool idleCapped = false;  // the window loop slowed down over a still menu

  void Write(nlohmann::ordered_json& state) const;

 private:
  std::optional<Clock::time_point> lastStart_;
  double fps_ = 0.0;
  double workMs_ = 0.0;
};

}  // namespace app

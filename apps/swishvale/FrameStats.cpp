#include "apps/swishvale/FrameStats.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

namespace app {
namespace {

// Each frame moves the averages this much of the way, about a second's memory at 60 frames a second.
constexpr double kBlend = 1.0 / 30.0;

}  // namespace

void FrameStats::Record(Clock::time_point start, Clock::time_point end) {
  const double work = std::chrono::duration<double, std::milli>(end - start).count();
  workMs_ = workMs_ == 0.0 ? work : workMs_ + (work - workMs_) * kBlend;
  if (lastStart_) {
    const double interval = std::chrono::duration<double>(start - *lastStart_).count();
    if (interval > 0.0) {
      const double rate = 1.0 / interval;
      fps_ = fps_ == 0.0 ? rate : fps_ + (rate - fps_) * kBlend;
    }
  }
  lastStart_ = start;
}

void FrameStats::Write(nlohmann::ordered_json& state) const {
  const auto rounded = [](double value) { return std::round(value * 100.0) / 100.0; };
  state["fps"] = rounded(fps_);
  state["frameMs"] = rounded(workMs_);
  state["idleCapped"] = idleCapped;
}

}  // namespace app

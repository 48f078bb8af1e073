#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "apps/swishvale/FrameStats.hpp"

namespace {

using namespace std::chrono_literals;

// Frames started 20 ms apart, each working 5 ms, then a slow patch: the figures start at the first
// frame's own and follow a change gradually rather than jumping with one odd frame.
TEST(FrameStats, AveragesTheRateAndTheWorkOfRecentFrames) {
  app::FrameStats stats;
  const auto t0 = app::FrameStats::Clock::time_point{};
  stats.Record(t0, t0 + 5ms);
  EXPECT_DOUBLE_EQ(stats.framesPerSecond(), 0.0) << "one frame has no rate yet";
  EXPECT_NEAR(stats.frameMilliseconds(), 5.0, 1e-9);
  for (int i = 1; i <= 200; ++i) stats.Record(t0 + i * 20ms, t0 + i * 20ms + 5ms);
  EXPECT_NEAR(stats.framesPerSecond(), 50.0, 0.01);
  EXPECT_NEAR(stats.frameMilliseconds(), 5.0, 1e-6);

  const auto late = t0 + 201 * 20ms + 500ms;
  stats.Record(late, late + 50ms);
  EXPECT_GT(stats.framesPerSecond(), 40.0) << "one stall moves the average, it does not replace it";
  EXPECT_LT(stats.frameMilliseconds(), 10.0);

  nlohmann::ordered_json state;
  stats.Write(state);
  EXPECT_TRUE(state.contains("fps") && state.contains("frameMs") && state.contains("idleCapped"));
}

}  // namespace

/*
 * Puts a recording vibrator behind the static vibration calls and checks that they arrive
 * unchanged and in order. A second test runs the controller vibrator with no controller attached
 * and reads from the log what it would have played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

#include "game/services/VibrationAndroid.hpp"
#include "sdk/vibration/ControllerVibrator.hpp"

namespace {

// Writes different calls into one list of numbers: a duration as itself, a pattern as its negated
// length followed by the repeat value, and a cancel as 0. A pattern of four entries with repeat -1
// becomes -4, -1.
class RecordingVibrator final : public sdk::Vibrator {
 public:
  explicit RecordingVibrator(std::vector<std::int64_t>& calls) : calls_(&calls) {}
  void Vibrate(std::int64_t milliseconds) override { calls_->push_back(milliseconds); }
  void Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) override {
    calls_->push_back(-static_cast<std::int64_t>(pattern.size()));
    calls_->push_back(repeat);
  }
  void Cancel() override { calls_->push_back(0); }

 private:
  // Not owned: the vector must outlive the vibrator.
  std::vector<std::int64_t>* calls_;
};

TEST(VibrationAndroid, PassesEveryCallToThePlatformVibrator) {
  std::vector<std::int64_t> calls;
  auto previous = game::VibrationAndroid::UseVibrator(std::make_unique<RecordingVibrator>(calls));
  game::VibrationAndroid::Vibrate(30);
  const std::int64_t pattern[] = {0, 100, 50, 100};
  game::VibrationAndroid::Vibrate(pattern, -1);
  game::VibrationAndroid::Cancel();
  EXPECT_EQ(calls, (std::vector<std::int64_t>{30, -4, -1, 0}));
  EXPECT_TRUE(game::VibrationAndroid::HasVibrator());
  EXPECT_FALSE(game::VibrationAndroid::isAndroid());
  // Puts the earlier vibrator back. Otherwise later calls would reach the recorder, whose vector
  // ends with this test.
  game::VibrationAndroid::UseVibrator(std::move(previous));
}

TEST(ControllerVibrator, WithoutAControllerOnlyLogs) {
  engine::log::SetLevel(engine::log::Level::Debug);
  // Leaves just this test's lines in the record, so an earlier vibration cannot satisfy the
  // checks.
  engine::log::ClearRecent();
  sdk::ControllerVibrator vibrator;
  vibrator.Vibrate(30);
  // Entries alternate between pause and vibration, starting with a pause. The on-time is therefore
  // 100 + 120 = 220 ms, and the 50 ms pause is not counted.
  const std::int64_t pattern[] = {0, 100, 50, 120};
  vibrator.Vibrate(pattern, 0);
  vibrator.Cancel();
  const auto lines = engine::log::Recent();
  const auto logged = [&lines](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&text](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(logged("Vibrate 30 ms (no game controller)"));
  EXPECT_TRUE(logged("Vibrate 220 ms (no game controller)")) << "a pattern rumbles once for its on-time";
}

}  // namespace

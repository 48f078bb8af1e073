/*
 * Checks the two halves of vibration: the static calls must reach the vibrator installed for the
 * current world, and the controller vibrator must turn them into rumble on a pad, or into log
 * lines when there is none. The first half installs recorders that write into vectors owned by the
 * test. The second reads the recent log or the motor values sent to a virtual SDL pad.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

#include "game/services/VibrationAndroid.hpp"
#include "sdk/vibration/ControllerVibrator.hpp"

namespace {

// Writes the calls as plain numbers, so that one list shows their kind and order: a length as
// itself, a pattern as its negated entry count followed by its repeat, a cancel as 0. The vector
// is borrowed and must outlive the recorder.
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
  std::vector<std::int64_t>* calls_;
};

TEST(VibrationAndroid, PassesEveryCallToThePlatformVibrator) {
  std::vector<std::int64_t> calls;
  // The former vibrator is kept and put back at the end, because the recorder points at a local
  // vector that is gone after this test.
  auto previous = game::VibrationAndroid::UseVibrator(std::make_unique<RecordingVibrator>(calls));
  game::VibrationAndroid::Vibrate(30);
  const std::int64_t pattern[] = {0, 100, 50, 100};
  game::VibrationAndroid::Vibrate(pattern, -1);
  game::VibrationAndroid::Cancel();
  // The pattern has four entries and a repeat of -1, hence -4 and -1 between the 30 and the 0.
  EXPECT_EQ(calls, (std::vector<std::int64_t>{30, -4, -1, 0}));
  EXPECT_TRUE(game::VibrationAndroid::HasVibrator());
  EXPECT_FALSE(game::VibrationAndroid::isAndroid());
  game::VibrationAndroid::UseVibrator(std::move(previous));
}

TEST(VibrationAndroid, EachWorldBuzzesItsOwnVibrator) {
  // Declared before the worlds, so both vectors outlive the recorders the worlds may still hold.
  std::vector<std::int64_t> first;
  std::vector<std::int64_t> second;
  engine::World a;
  engine::World b;
  {
    const engine::World::Scope in(a);
    game::VibrationAndroid::UseVibrator(std::make_unique<RecordingVibrator>(first));
  }
  {
    const engine::World::Scope in(b);
    game::VibrationAndroid::UseVibrator(std::make_unique<RecordingVibrator>(second));
    game::VibrationAndroid::Vibrate(20);
  }
  {
    // Enters the first world again after the second has installed its recorder. With one vibrator
    // shared by both, the 10 would land in the wrong list.
    const engine::World::Scope in(a);
    game::VibrationAndroid::Vibrate(10);
  }
  EXPECT_EQ(first, std::vector<std::int64_t>{10});
  EXPECT_EQ(second, std::vector<std::int64_t>{20}) << "a second world's vibrator does not take the first one's place";
}

TEST(ControllerVibrator, WithoutAControllerOnlyLogs) {
  engine::log::SetLevel(engine::log::Level::Debug);
  engine::log::ClearRecent();
  sdk::ControllerVibrator vibrator;
  vibrator.Vibrate(30);
  // Waits and buzzes alternate, starting with a wait: 100 and 120 are the on-times, which gives
  // the 220 ms expected below, and the 50 is left out.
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

// A virtual pad that can rumble, plugged in through SDL: the vibration reaches its motors.
struct RumbleLog {
  int calls = 0;
  Uint16 low = 0;
  Uint16 high = 0;
};

// SDL passes back the userdata set in the description. The strengths of the latest call replace
// the earlier ones, and 0 tells SDL that the rumble succeeded.
int RecordRumble(void* userdata, Uint16 low, Uint16 high) {
  auto* log = static_cast<RumbleLog*>(userdata);
  ++log->calls;
  log->low = low;
  log->high = high;
  return 0;
}

TEST(ControllerVibrator, APluggedPadRumblesAndCancelStopsIt) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  RumbleLog rumble;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  // Points at a local, so the device must be detached before this test returns.
  desc.userdata = &rumble;
  desc.Rumble = RecordRumble;
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  {
    // The inner block destroys the vibrator before the pad is detached and the SDL subsystem is
    // closed.
    sdk::ControllerVibrator vibrator;
    vibrator.Vibrate(40);
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_GT(rumble.low, 0);
    EXPECT_GT(rumble.high, 0);
    vibrator.Cancel();
    EXPECT_EQ(rumble.low, 0);
    EXPECT_EQ(rumble.high, 0);
  }
  SDL_JoystickDetachVirtual(device);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

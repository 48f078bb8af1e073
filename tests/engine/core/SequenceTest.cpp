#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.hpp"

namespace {

using engine::Sequence;
using engine::World;

constexpr float kFrame = 1.0F / 60.0F;

class Sequencer : public engine::Component {
 public:
  std::vector<std::string> steps;
  bool flag = false;

  Sequence Timed() {
    steps.push_back("begin");
    co_await engine::Seconds(0.5);
    steps.push_back("half");
    co_await engine::RealSeconds(0.25);
    steps.push_back("real");
    co_await engine::Until([this] { return flag; });
    steps.push_back("flag");
    co_await engine::NextFrame();
    steps.push_back("end");
  }

  Sequence Forever(int& ticks) {
    while (true) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }

  Sequence DisableSelf() {
    co_await engine::NextFrame();
    gameObject().SetActive(false);
    steps.push_back("after disable");  // still runs to the next wait
    co_await engine::NextFrame();
    steps.push_back("never");
  }
};

int FramesUntil(World& world, const Sequencer& s, std::size_t count) {
  int frames = 0;
  while (s.steps.size() < count && frames < 1000) {
    world.Frame(kFrame);
    ++frames;
  }
  return frames;
}

TEST(Sequences, WaitsForGameTimeRealTimeConditionsAndFrames) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  s.StartSequence(s.Timed());
  EXPECT_EQ(s.steps, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
  EXPECT_EQ(FramesUntil(world, s, 2), 30);
  world.time().timeScale = 0.0F;
  EXPECT_EQ(FramesUntil(world, s, 3), 15) << "real-time waits go on while paused";
  world.time().timeScale = 1.0F;
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(s.steps.size(), 3U);
  s.flag = true;
  world.Frame(kFrame);
  EXPECT_EQ(s.steps.back(), "flag");
  world.Frame(kFrame);
  EXPECT_EQ(s.steps.back(), "end");
  EXPECT_EQ(s.RunningSequenceCount(), 0U);
}

TEST(Sequences, GameTimeWaitsFreezeWhileTimeScaleIsZero) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  s.StartSequence(s.Timed());
  world.time().timeScale = 0.0F;
  for (int i = 0; i < 120; ++i) world.Frame(kFrame);
  EXPECT_EQ(s.steps.size(), 1U);
}

TEST(Sequences, StopWithTheirOwnerAndDoNotComeBack) {
  World world;
  auto& object = world.CreateObject("s");
  auto& s = object.AddComponent<Sequencer>();
  int ticks = 0;
  s.StartSequence(s.Forever(ticks));
  world.Frame(kFrame);
  const int before = ticks;
  s.SetEnabled(false);
  s.SetEnabled(true);
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(ticks, before) << "a disabled owner's sequence must not resume when re-enabled";
  s.StartSequence(s.Forever(ticks));
  world.Destroy(object);
  world.Frame(kFrame);
  world.Frame(kFrame);
  EXPECT_EQ(ticks, before + 1);
}

TEST(Sequences, ASequenceThatDisablesItsOwnerEndsAtItsNextWait) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  s.StartSequence(s.DisableSelf());
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(s.steps, std::vector<std::string>{"after disable"});
}

TEST(Sequences, NamedRestartStopsTheNamesake) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  int first = 0;
  int second = 0;
  s.StartSequence(s.Forever(first), "Tick");
  s.StartSequence(s.Forever(second), "Tick");
  for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 4);
  EXPECT_TRUE(s.IsSequenceRunning("Tick"));
  s.StopSequence("Tick");
  EXPECT_FALSE(s.IsSequenceRunning("Tick"));
}

}  // namespace

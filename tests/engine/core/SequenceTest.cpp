/*
 * Exercises coroutine sequences that a component starts and the world resumes frame by frame.
 * Sequencer supplies the sequences and notes each step it passes, so a test can step the world and
 * read how far a wait has come. StartSequence runs the body at once up to its first wait; after
 * that only Frame moves it on. The tests also cover how a sequence ends: by finishing, by a stop
 * or restart under its name, or with its owner being disabled or destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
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

  // Waits in turn on game time, real time, a condition and a single frame. The label pushed after
  // each wait shows that it has ended.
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

  // Counts once on starting and once for each frame that resumes it. The counter is the caller's
  // and must outlive the running sequence.
  Sequence Forever(int& ticks) {
    while (true) {
      ++ticks;
      co_await engine::NextFrame();
    }
  }

  // An owning condition kept in a named local of the sequence and waited on through a reference.
  Sequence WaitOnSharedFlag(std::shared_ptr<bool> shared) {
    const std::function<bool()> isSet = [shared] { return *shared; };
    co_await engine::Until(std::ref(isSet));
    steps.push_back("shared");
  }

  Sequence DisableSelf() {
    co_await engine::NextFrame();
    gameObject().SetActive(false);
    steps.push_back("after disable");  // still runs to the next wait
    co_await engine::NextFrame();
    steps.push_back("never");
  }
};

// Steps the world until the sequence has noted count steps and returns the frames used. The cap of
// 1000 makes a wait that never ends fail the comparison instead of hanging the test.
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
  // Half a second at 60 frames per second is 30 frames; the quarter second of real time below
  // takes 15.
  EXPECT_EQ(FramesUntil(world, s, 2), 30);
  world.time().timeScale = 0.0F;
  EXPECT_EQ(FramesUntil(world, s, 3), 15) << "real-time waits go on while paused";
  world.time().timeScale = 1.0F;
  // The flag is still false, so five frames bring no fourth step.
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(s.steps.size(), 3U);
  s.flag = true;
  world.Frame(kFrame);
  EXPECT_EQ(s.steps.back(), "flag");
  // The NextFrame wait costs one whole frame after "flag", and a sequence that has run to its end
  // is no longer counted.
  world.Frame(kFrame);
  EXPECT_EQ(s.steps.back(), "end");
  EXPECT_EQ(s.RunningSequenceCount(), 0U);
}

// A co_await temporary that owns something is destroyed twice by GCC 12, so Until refuses such predicates.
template <class Predicate>
concept Awaitable = requires(Predicate predicate) { engine::Until(predicate); };
const auto kOwnsAPointer = [held = std::make_shared<bool>()] { return *held; };
const auto kOwnsAString = [text = std::string("x")] { return text.empty(); };
// Checked while compiling: closures that own a pointer or a string are refused, and so is
// std::function whatever it holds. A captureless lambda and a reference wrapper own nothing and
// are accepted.
static_assert(!Awaitable<decltype(kOwnsAPointer)>);
static_assert(!Awaitable<decltype(kOwnsAString)>);
static_assert(!Awaitable<std::function<bool()>>);
static_assert(Awaitable<decltype([] { return true; })>);
static_assert(Awaitable<std::reference_wrapper<const std::function<bool()>>>);

TEST(Sequences, AnOwningConditionHeldInALocalIsWaitedOnByReference) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  const auto flag = std::make_shared<bool>(false);
  s.StartSequence(s.WaitOnSharedFlag(flag));
  for (int i = 0; i < 3; ++i) world.Frame(kFrame);
  EXPECT_TRUE(s.steps.empty());
  *flag = true;
  world.Frame(kFrame);
  EXPECT_EQ(s.steps, std::vector<std::string>{"shared"});
  // The sequence's parameter and the lambda's capture each held a copy; the test's own pointer is
  // the last one left.
  EXPECT_EQ(flag.use_count(), 1) << "the finished sequence lets go of its condition";
}

TEST(Sequences, GameTimeWaitsFreezeWhileTimeScaleIsZero) {
  World world;
  auto& s = world.CreateObject("s").AddComponent<Sequencer>();
  s.StartSequence(s.Timed());
  world.time().timeScale = 0.0F;
  // Two seconds of real time pass, four times the wait, but none of it is game time, so only
  // "begin" is noted.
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
  // Two by now: one tick on starting and one from the frame.
  const int before = ticks;
  s.SetEnabled(false);
  s.SetEnabled(true);
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(ticks, before) << "a disabled owner's sequence must not resume when re-enabled";
  s.StartSequence(s.Forever(ticks));
  world.Destroy(object);
  world.Frame(kFrame);
  world.Frame(kFrame);
  // The extra tick comes from starting the second sequence. The object was marked for destruction
  // before the next frame, so that frame no longer resumes it.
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
  // The first ticked only on starting, then lost its name to the second, which ticked on starting
  // and in three frames.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 4);
  EXPECT_TRUE(s.IsSequenceRunning("Tick"));
  s.StopSequence("Tick");
  EXPECT_FALSE(s.IsSequenceRunning("Tick"));
}

}  // namespace

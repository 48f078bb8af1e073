// The frame runs from kept lists (the components with work of each kind, the components of a type a
// ForEach asks for); these tests change the world in every way a list could miss and check that the
// calls and their order are what a walk of the whole world gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

namespace {

using engine::World;

constexpr float kFrame = 1.0F / 60.0F;

// Notes its Update and LateUpdate as "label:U" / "label:L"; runs an action in its Update when given one.
class Worker : public engine::Component {
 public:
  // Keeps only the address of the log, so the vector has to outlive the frames the worker runs in;
  // the tests declare it before the world, which is therefore destroyed first.
  Worker(std::vector<std::string>& log, std::string label) : log_(&log), label_(std::move(label)) {}
  std::function<void()> onUpdate;

 protected:
  // The label is noted before the action runs, so whatever the action changes in the world shows
  // up after this entry.
  void Update() override {
    log_->push_back(label_ + ":U");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { log_->push_back(label_ + ":L"); }

 private:
  std::vector<std::string>* log_;
  std::string label_;
};

// Has late work only: its Update and FixedUpdate are the do-nothing ones.
class LateOnly : public engine::Component {
 public:
  explicit LateOnly(int& calls) : calls_(&calls) {}

 protected:
  void LateUpdate() override { ++*calls_; }

 private:
  int* calls_;
};

// Clears the log first, so the copy it returns holds the calls of this one frame. The log must be
// the one the world's workers write to.
std::vector<std::string> OneFrame(World& world, std::vector<std::string>& log) {
  log.clear();
  world.Frame(kFrame);
  return log;
}

TEST(FrameLists, ObjectsShownAddedOrMovedLaterRunInHierarchyOrder) {
  std::vector<std::string> log;
  World world;
  auto& hidden = world.CreateObject("hidden");
  hidden.AddComponent<Worker>(log, "hidden");
  // Hidden before its first frame, so this worker has never run when it is shown. As the object
  // made first, it must then come ahead of two that are already running.
  hidden.SetActive(false);
  auto& first = world.CreateObject("first");
  first.AddComponent<Worker>(log, "first");
  auto& second = world.CreateObject("second");
  second.AddComponent<Worker>(log, "second");
  EXPECT_EQ(OneFrame(world, log), (std::vector<std::string>{"first:U", "second:U", "first:L", "second:L"}));

  hidden.SetActive(true);
  EXPECT_EQ(OneFrame(world, log), (std::vector<std::string>{"hidden:U", "first:U", "second:U", "hidden:L", "first:L", "second:L"}))
      << "an object shown for the first time takes its place in creation order";

  // Added last of all, yet expected before "second": the order goes by object first and by order
  // of adding within an object.
  first.AddComponent<Worker>(log, "added");
  EXPECT_EQ(OneFrame(world, log),
            (std::vector<std::string>{"hidden:U", "first:U", "added:U", "second:U", "hidden:L", "first:L", "added:L", "second:L"}));

  first.transform().SetParent(&second.transform(), false);
  EXPECT_EQ(OneFrame(world, log),
            (std::vector<std::string>{"hidden:U", "second:U", "first:U", "added:U", "hidden:L", "second:L", "first:L", "added:L"}))
      << "a child runs after its new parent";

  // "first" is a child of "second" by now, so one Destroy must silence three workers: "second",
  // "first" and "added".
  world.Destroy(second);
  EXPECT_EQ(OneFrame(world, log), (std::vector<std::string>{"hidden:U", "hidden:L"}));
  EXPECT_EQ(OneFrame(world, log), (std::vector<std::string>{"hidden:U", "hidden:L"})) << "nothing destroyed is called again";
}

TEST(FrameLists, ChangesMadeDuringAnUpdateTakeEffectAsAWalkWouldSeeThem) {
  std::vector<std::string> log;
  World world;
  auto& early = world.CreateObject("early").AddComponent<Worker>(log, "early");
  auto& switched = world.CreateObject("switched").AddComponent<Worker>(log, "switched");
  auto& resting = world.CreateObject("resting").AddComponent<Worker>(log, "resting");
  // This frame lets all three workers start, so enabling "resting" below resumes a component
  // instead of starting a new one.
  world.Frame(kFrame);
  resting.SetEnabled(false);

  // Runs inside the first Update of the pass, when the turns of the other two are still to come.
  // "switched" must then lose its Update and its LateUpdate, and "resting" must gain both.
  early.onUpdate = [&] {
    switched.SetEnabled(false);
    resting.SetEnabled(true);
  };
  EXPECT_EQ(OneFrame(world, log), (std::vector<std::string>{"early:U", "resting:U", "early:L", "resting:L"}))
      << "disabled later in the pass: skipped at once; enabled later in the pass (started before): runs at once";
}

TEST(FrameLists, AComponentWithOnlyLateWorkKeepsGettingIt) {
  int calls = 0;
  World world;
  auto& object = world.CreateObject("o");
  object.AddComponent<LateOnly>(calls);
  // Five frames give five calls. The hidden frame below adds none and the frame after showing adds
  // one, hence 6.
  for (int i = 0; i < 5; ++i) world.Frame(kFrame);
  EXPECT_EQ(calls, 5);
  object.SetActive(false);
  world.Frame(kFrame);
  object.SetActive(true);
  world.Frame(kFrame);
  EXPECT_EQ(calls, 6);
}

TEST(FrameLists, ForEachFollowsComponentsAddedDestroyedShownAndMoved) {
  std::vector<std::string> log;
  World world;
  // Collects addresses in the order ForEach visits them, so the comparisons below check the order
  // as well as the members.
  const auto labels = [&world] {
    std::vector<const engine::Component*> found;
    world.ForEach<Worker>([&found](Worker& worker) { found.push_back(&worker); });
    return found;
  };
  auto& a = world.CreateObject("a");
  auto& workerA = a.AddComponent<Worker>(log, "a");
  auto& b = world.CreateObject("b");
  // Asked while "b" has no worker, so a list kept from this call must still take in the one added
  // next.
  EXPECT_EQ(labels(), (std::vector<const engine::Component*>{&workerA}));

  auto& workerB = b.AddComponent<Worker>(log, "b");
  EXPECT_EQ(labels(), (std::vector<const engine::Component*>{&workerA, &workerB}));

  a.transform().SetParent(&b.transform(), false);
  EXPECT_EQ(labels(), (std::vector<const engine::Component*>{&workerB, &workerA})) << "parents before children";

  // Only "b" is switched off, but "a" is its child and hides with it, so nothing is found.
  b.SetActive(false);
  EXPECT_TRUE(labels().empty());
  b.SetActive(true);
  // Disabling one component, unlike hiding its object, leaves the child object's worker in the
  // list.
  workerB.SetEnabled(false);
  EXPECT_EQ(labels(), (std::vector<const engine::Component*>{&workerA}));

  // workerB is still disabled here, so an empty result means workerA is left out before any frame
  // has run.
  world.Destroy(a);
  EXPECT_TRUE(labels().empty()) << "an object queued for destruction is left out at once";
  world.Frame(kFrame);
  workerB.SetEnabled(true);
  EXPECT_EQ(labels(), (std::vector<const engine::Component*>{&workerB}));
}

}  // namespace

namespace {

// Not a Component, so a lookup by this type has to cross from the component to an unrelated base
// of the same object.
class Touchable {
 public:
  Touchable() = default;
  Touchable(const Touchable&) = delete;
  Touchable& operator=(const Touchable&) = delete;
  virtual ~Touchable() = default;
  virtual int Touch() = 0;
};
class Shape : public engine::Component {};
// Touchable is the second base, so a pointer to it usually differs from the pointer to the
// component.
class Disc final : public Shape, public Touchable {
 public:
  int Touch() override { return 7; }
};
class Plain : public engine::Component {};

// Casts are remembered per pair of classes; a second pass reads what the first one found, and an
// interface that sits at an offset inside the component comes back at that offset.
TEST(GetComponent, FindsByExactTypeBaseAndInterfaceTheSameEveryTime) {
  World world;
  auto& both = world.CreateObject("both");
  auto& plain = both.AddComponent<Plain>();
  auto& disc = both.AddComponent<Disc>();
  auto& alone = world.CreateObject("alone");
  alone.AddComponent<Plain>();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(both.GetComponent<Plain>(), &plain);
    EXPECT_EQ(both.GetComponent<Disc>(), &disc);
    EXPECT_EQ(both.GetComponent<Shape>(), static_cast<Shape*>(&disc));
    // The static_cast yields the address of the Touchable part, which the lookup must match. It is
    // an ASSERT because the next line follows the pointer.
    ASSERT_EQ(both.GetComponent<Touchable>(), static_cast<Touchable*>(&disc));
    EXPECT_EQ(both.GetComponent<Touchable>()->Touch(), 7);
    // "alone" holds just a Plain, so what was found for the Disc of "both" must not be given out
    // for it.
    EXPECT_EQ(alone.GetComponent<Shape>(), nullptr);
    EXPECT_EQ(alone.GetComponent<Touchable>(), nullptr);
    EXPECT_EQ(alone.GetComponent<Disc>(), nullptr);
  }
}

}  // namespace

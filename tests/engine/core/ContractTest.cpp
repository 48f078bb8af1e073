// The engine's public calls check their callers in debug builds: a broken check stops the program
// with a message that says what the caller did.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace {

struct Widget : engine::Component {
  int value = 7;
};

// Makes an object from its OnDestroy, as a careless effect might when its world ends.
struct SpawnsOnDestroy : engine::Component {
  void OnDestroy() override { world().CreateObject("late"); }
};

class ContractDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef NDEBUG
    GTEST_SKIP() << "the checks are left out of release builds";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
  }
};

TEST_F(ContractDeathTest, AReleasedRefIsNotFollowed) {
  engine::World world;
  engine::GameObject& object = world.CreateObject("widget");
  const engine::Ref<Widget> ref = world.MakeRef(object.AddComponent<Widget>());
  world.Destroy(object);
  world.Frame(0.0F);
  ASSERT_FALSE(ref);
  EXPECT_DEATH(static_cast<void>(ref->value), "a Ref is used after its component was destroyed or removed");
}

TEST_F(ContractDeathTest, AWorldTakesOnlyItsOwnComponentsAndObjects) {
  engine::World world;
  engine::World other;
  engine::GameObject& stranger = other.CreateObject("stranger");
  Widget& widget = stranger.AddComponent<Widget>();
  EXPECT_DEATH(static_cast<void>(world.MakeRef(widget)), "MakeRef is given a component of another world");
  EXPECT_DEATH(world.Destroy(stranger), "Destroy is given an object of another world");
}

TEST_F(ContractDeathTest, NothingIsMadeWhileAWorldIsTornDown) {
  EXPECT_DEATH(
      {
        engine::World world;
        world.CreateObject("spawner").AddComponent<SpawnsOnDestroy>();
      },
      "CreateObject is called while the world is torn down");
}

}  // namespace

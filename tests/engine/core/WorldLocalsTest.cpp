// World-scoped statics: an `instance` pointer and a static broadcast that live and die with the world
// that filled them, one set per world.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace {

// A singleton as the game declares them. It never clears its own pointer, so what the tests see after a
// world goes is the world's doing.
struct Manager : engine::Component {
  static engine::WorldInstance<Manager> instance;
  static engine::WorldBroadcast<int> ValueChangedBroadcast;

  int value = 0;
  void Awake() override { instance = this; }
  void Raise(int v) {
    value = v;
    ValueChangedBroadcast.Raise(v);
  }
  void WriteState(nlohmann::ordered_json& state) const override { state["value"] = value; }
};
engine::WorldInstance<Manager> Manager::instance;
engine::WorldBroadcast<int> Manager::ValueChangedBroadcast;

// Hears the manager's broadcast through Bind and reads the manager in its frame and its state.
struct Listener : engine::Component {
  std::vector<int> heard;
  Manager* seenInUpdate = nullptr;
  void Awake() override { Bind(Manager::ValueChangedBroadcast, [this](int v) { heard.push_back(v); }); }
  void Update() override { seenInUpdate = Manager::instance; }
  void WriteState(nlohmann::ordered_json& state) const override {
    state["managerValue"] = Manager::instance != nullptr ? Manager::instance->value : -1;
  }
};

struct Scene {
  explicit Scene(std::uint32_t seed) : world(std::make_unique<engine::World>(seed)) {
    manager = &world->CreateObject("manager").AddComponent<Manager>();
    listener = &world->CreateObject("listener").AddComponent<Listener>();
  }
  std::unique_ptr<engine::World> world;
  Manager* manager = nullptr;
  Listener* listener = nullptr;
};

TEST(WorldLocals, ADestroyedWorldLeavesNoSubscriberAndNoInstance) {
  // The second round stands for the next test of a run: the first left a subscriber it never removed.
  const auto heldByHandler = std::make_shared<int>(0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto scene = std::make_unique<Scene>(1);
    EXPECT_EQ(Manager::instance, scene->manager);
    EXPECT_EQ(Manager::ValueChangedBroadcast.SubscriberCount(), 1U) << "only this world's listener";
    Manager::ValueChangedBroadcast.Subscribe([heldByHandler](int v) { *heldByHandler += v; });
    scene->manager->Raise(5);
    EXPECT_EQ(*heldByHandler, 5);
    EXPECT_EQ(scene->listener->heard, std::vector<int>{5});
    *heldByHandler = 0;

    scene.reset();
    EXPECT_EQ(engine::World::Current(), nullptr);
    EXPECT_EQ(Manager::instance, nullptr);
    EXPECT_EQ(Manager::ValueChangedBroadcast.SubscriberCount(), 0U);
    EXPECT_EQ(heldByHandler.use_count(), 1) << "the leftover handler was destroyed with its world";
  }
}

TEST(WorldLocals, TwoWorldsAliveAtOnceAreIndependent) {
  Scene a(1);
  Scene b(2);
  EXPECT_EQ(engine::World::Current(), a.world.get()) << "outside any frame the oldest world is current";
  EXPECT_EQ(Manager::instance.In(*a.world), a.manager);
  EXPECT_EQ(Manager::instance.In(*b.world), b.manager) << "a second manager is not a duplicate of the first";

  // Raised from each world's own scope, a broadcast reaches that world's handlers only.
  a.manager->Raise(1);
  {
    const engine::World::Scope inB(*b.world);
    EXPECT_EQ(Manager::instance, b.manager);
    b.manager->Raise(2);
    {
      const engine::World::Scope backInA(*a.world);
      EXPECT_EQ(Manager::instance, a.manager);
    }
    EXPECT_EQ(Manager::instance, b.manager) << "a nested scope restores the outer world";
  }
  EXPECT_EQ(a.listener->heard, std::vector<int>{1});
  EXPECT_EQ(b.listener->heard, std::vector<int>{2});

  // A token from one world's list removes nothing from the other's.
  const engine::SubscriptionToken inA = Manager::ValueChangedBroadcast.Subscribe([](int) {});
  Manager::ValueChangedBroadcast.In(*b.world).Unsubscribe(inA);
  EXPECT_EQ(Manager::ValueChangedBroadcast.In(*b.world).SubscriberCount(), 1U);
  Manager::ValueChangedBroadcast.Unsubscribe(inA);

  // Each world's frame and snapshot read that world's instance, whichever world is current.
  b.world->Frame(1.0F / 60.0F);
  a.world->Frame(1.0F / 60.0F);
  EXPECT_EQ(b.listener->seenInUpdate, b.manager);
  EXPECT_EQ(a.listener->seenInUpdate, a.manager);
  EXPECT_EQ(b.world->Snapshot()["Listener"]["managerValue"], 2);

  // A component added to one world while another is entered still binds in its own.
  {
    const engine::World::Scope inA(*a.world);
    Listener& late = b.world->CreateObject("late").AddComponent<Listener>();
    Manager::ValueChangedBroadcast.In(*b.world).Raise(4);
    EXPECT_EQ(late.heard, std::vector<int>{4});
    EXPECT_EQ(a.listener->heard, std::vector<int>{1});
  }

  // Destroying one world leaves the other whole.
  a.world.reset();
  EXPECT_EQ(engine::World::Current(), b.world.get());
  EXPECT_EQ(Manager::instance, b.manager);
  EXPECT_EQ(Manager::ValueChangedBroadcast.SubscriberCount(), 2U);
}

TEST(WorldLocals, WhatIsSubscribedBeforeAnyWorldWaitsForTheNextWorld) {
  ASSERT_EQ(engine::World::Current(), nullptr);
  EXPECT_EQ(Manager::instance, nullptr);
  std::vector<int> heard;
  Manager::ValueChangedBroadcast.Subscribe([&heard](int v) { heard.push_back(v); });
  {
    Scene scene(1);
    scene.manager->Raise(7);
    EXPECT_EQ(Manager::ValueChangedBroadcast.SubscriberCount(), 2U);
  }
  EXPECT_EQ(heard, std::vector<int>{7});
  EXPECT_EQ(Manager::ValueChangedBroadcast.SubscriberCount(), 0U) << "it went with the world that took it over";
  Scene next(2);
  next.manager->Raise(8);
  EXPECT_EQ(heard, std::vector<int>{7});
}

}  // namespace

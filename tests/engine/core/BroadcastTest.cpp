/*
 * Checks what a broadcast list does when handlers come and go, both by hand through tokens and
 * through a component's Bind. The first test changes the list from inside a raise; the others take
 * a component through enabling, activation and destruction, then compare what it heard with what
 * is left in the list. Listener binds once in Awake and EnableListener on every OnEnable, so one
 * shows a binding that pauses and the other a binding made anew.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Broadcast.hpp"
#include "engine/core/World.hpp"

namespace {

TEST(Broadcast, RaisesInOrderAndSurvivesUnsubscribeDuringRaise) {
  engine::Broadcast<int> broadcast;
  std::vector<std::string> calls;
  // Declared ahead of the first handler, which captures it by reference and reads it only during a
  // raise, when the real token has been assigned.
  engine::SubscriptionToken second = 0;
  const auto first = broadcast.Subscribe([&](int v) {
    calls.push_back("first" + std::to_string(v));
    broadcast.Unsubscribe(second);  // a later subscriber leaves mid-raise
  });
  second = broadcast.Subscribe([&](int) { calls.push_back("second"); });
  broadcast.Subscribe([&](int) {
    calls.push_back("third");
    // A handler added mid-raise waits for the next raise. Each raise adds one more, so raise 8
    // calls the one added by raise 7 but not its own.
    broadcast.Subscribe([&](int) { calls.push_back("late"); });
  });
  const auto self = broadcast.Subscribe([&](int) { calls.push_back("self"); });
  (void)first;
  broadcast.Subscribe([&](int) { broadcast.Unsubscribe(self); });

  broadcast.Raise(7);
  // "second" was removed before its turn, while "self" had already run when the handler after it
  // removed it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first7", "third", "self"}));
  calls.clear();
  broadcast.Raise(8);
  EXPECT_EQ(calls, (std::vector<std::string>{"first8", "third", "late"}));
  broadcast.Unsubscribe(12345);  // unknown tokens are ignored
  // Left are first, third, the unsubscribing handler and two late ones, one from each raise.
  EXPECT_EQ(broadcast.SubscriberCount(), 4U + 1U);
}

struct Listener : engine::Component {
  explicit Listener(engine::Broadcast<>& source) : source_(&source) {}
  int heard = 0;
  void Awake() override { Bind(*source_, [this] { ++heard; }); }
  engine::Broadcast<>* source_;
};

TEST(Broadcast, BoundHandlersFollowTheComponentsEnabledState) {
  engine::Broadcast<> broadcast;
  {
    engine::World world;
    auto& object = world.CreateObject("listener");
    auto& listener = object.AddComponent<Listener>(broadcast);
    broadcast.Raise();
    listener.SetEnabled(false);
    broadcast.Raise();
    object.SetActive(false);
    listener.SetEnabled(true);
    broadcast.Raise();
    object.SetActive(true);
    // Only the first and last raises count: the second finds the component disabled, the third
    // finds it enabled on an inactive object.
    broadcast.Raise();
    EXPECT_EQ(listener.heard, 2);
  }
  EXPECT_EQ(broadcast.SubscriberCount(), 0U) << "no handler outlives its component";
}

struct EnableListener : engine::Component {
  explicit EnableListener(engine::Broadcast<>& source) : source_(&source) {}
  int heard = 0;
  void OnEnable() override { Bind(*source_, [this] { ++heard; }); }
  engine::Broadcast<>* source_;
};

TEST(Broadcast, HandlersBoundOnEnableAreNotDoubledByReenabling) {
  engine::Broadcast<> broadcast;
  engine::World world;
  auto& listener = world.CreateObject("listener").AddComponent<EnableListener>(broadcast);
  for (int i = 0; i < 3; ++i) {
    listener.SetEnabled(false);
    listener.SetEnabled(true);
  }
  // OnEnable has bound four times by now, so hearing one call means each disable dropped the
  // earlier binding.
  broadcast.Raise();
  EXPECT_EQ(listener.heard, 1);
  listener.SetEnabled(false);
  EXPECT_EQ(broadcast.SubscriberCount(), 0U);
}

// A list owned by another object, as a button's onClick is.
struct Source : engine::Component {
  engine::Broadcast<> clicked;
};

TEST(Broadcast, AHandlerBoundToAnotherObjectsListOutlivesThatObjectSafely) {
  engine::World world;
  auto& source = world.CreateObject("button").AddComponent<Source>();
  auto& listener = world.CreateObject("listener").AddComponent<Listener>(source.clicked);
  source.clicked.Raise();
  // Destroy only marks the object; the frame carries it out, so the list is really gone before the
  // listener is toggled.
  world.Destroy(source.gameObject());
  world.Frame(1.0F / 60.0F);
  // Disabling and re-enabling must neither unsubscribe from nor subscribe to the destroyed list.
  listener.SetEnabled(false);
  listener.SetEnabled(true);
  EXPECT_EQ(listener.heard, 1);
}

}  // namespace

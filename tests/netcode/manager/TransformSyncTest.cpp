// Transform synchronisation: the other device's ball moves smoothly on a bad link, updates go out only
// while the pose changes, and a resting pose is exact.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "TestBehaviours.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace netcode::test {
namespace {

engine::GameObject& BuildSyncedBall(engine::World& world, TransformAuthority authority) {
  engine::GameObject& ball = world.CreateObject("SyncedBall");
  ball.AddComponent<NetworkObject>();
  ball.AddComponent<NetworkTransform>(NetworkTransformSettings{.authority = authority});
  return ball;
}

// A ball's flight: side to side, with sharp bounces.
glm::vec3 Flight(double t) {
  return {2.5F * static_cast<float>(std::sin(t)), 1.0F + 3.0F * static_cast<float>(std::abs(std::cos(1.7 * t))), 0.0F};
}

LinkConditions BadLink() {
  LinkConditions conditions;
  conditions.lossRate = 0.10;
  conditions.duplicateRate = 0.05;
  conditions.delay = std::chrono::milliseconds(100);
  conditions.jitter = std::chrono::milliseconds(30);
  return conditions;
}

class TransformSync : public ::testing::Test {
 protected:
  TransformSync() : pair(BadLink(), 99) {}

  void SetUp() override {
    for (Device* device : {&pair.host, &pair.client}) {
      device->net.RegisterTemplate("ownerBall", [](engine::World& w) -> engine::GameObject& {
        return BuildSyncedBall(w, TransformAuthority::Owner);
      });
      device->net.RegisterTemplate("asteroid", [](engine::World& w) -> engine::GameObject& {
        return BuildSyncedBall(w, TransformAuthority::Server);
      });
    }
    pair.Connect();
  }

  // Spawns on the host and returns (host copy, client copy).
  std::pair<engine::GameObject*, engine::GameObject*> Spawn(const std::string& name, std::uint64_t owner) {
    engine::GameObject* onHost = pair.host.net.InstantiateTemplate(name);
    NetworkObject& object = *onHost->GetComponent<NetworkObject>();
    object.SpawnWithOwnership(owner);
    pair.StepUntil([&] { return pair.client.net.SpawnedObject(object.Id()) != nullptr; }, 5.0);
    NetworkObject* onClient = pair.client.net.SpawnedObject(object.Id());
    return {onHost, onClient ? &onClient->gameObject() : nullptr};
  }

  NetPair pair;
};

TEST_F(TransformSync, OwnersBallMovesSmoothlyOnTheOtherDeviceAt100msWithJitterAndLoss) {
  auto [onHost, onClient] = Spawn("ownerBall", 1);
  ASSERT_NE(onClient, nullptr);
  double t = 0;
  float trueMaxStep = 0, shownMaxStep = 0, worstLag = 0;
  glm::vec3 lastTrue = Flight(0), lastShown = onHost->transform().WorldPosition();
  for (int frame = 0; frame < 60 * 20; ++frame) {
    t += kFrame;
    onClient->transform().SetWorldPosition(Flight(t));  // the owner simulates its ball
    pair.Step();
    const glm::vec3 shown = onHost->transform().WorldPosition();
    if (frame > 60) {
      trueMaxStep = std::max(trueMaxStep, glm::length(Flight(t) - lastTrue));
      shownMaxStep = std::max(shownMaxStep, glm::length(shown - lastShown));
      // How far the shown ball is from anywhere the real one was in the last 0.4 s.
      float nearest = 1e9F;
      for (double back = 0; back <= 0.4; back += 0.005) nearest = std::min(nearest, glm::length(shown - Flight(t - back)));
      worstLag = std::max(worstLag, nearest);
    }
    lastTrue = Flight(t);
    lastShown = shown;
  }
  // No frame jumps much further than the ball itself moves in a frame, and the shown ball stays on
  // the real one's path.
  EXPECT_LT(shownMaxStep, 1.2F * trueMaxStep) << "true step " << trueMaxStep;
  EXPECT_LT(worstLag, 0.1F);
  EXPECT_GT(pair.network.Stats().dropped, 0U);
}

TEST_F(TransformSync, UpdatesStopWhileStillAndTheRestingPoseIsExact) {
  auto [onHost, onClient] = Spawn("asteroid", kServerClientId);
  ASSERT_NE(onClient, nullptr);
  for (int frame = 0; frame < 60; ++frame) {
    onHost->transform().localPosition.y -= 0.05F;  // the host moves its asteroid
    pair.Step();
  }
  const glm::vec3 rest = onHost->transform().WorldPosition();
  pair.Step(60);
  const std::uint64_t sentAtRest = pair.host.net.Stats().messagesSent;
  pair.Step(120);
  EXPECT_EQ(pair.host.net.Stats().messagesSent, sentAtRest);
  EXPECT_EQ(onClient->transform().WorldPosition(), rest);

  // The client does not drive the host's asteroid: its local moves are overwritten, never sent.
  onClient->transform().SetWorldPosition({9.0F, 9.0F, 9.0F});
  pair.Step(30);
  EXPECT_EQ(onHost->transform().WorldPosition(), rest);
}

TEST_F(TransformSync, AnUpdateFromADeviceThatDoesNotDriveTheObjectIsRefused) {
  auto [onHost, onClient] = Spawn("ownerBall", kServerClientId);
  ASSERT_NE(onClient, nullptr);
  engine::log::ClearRecent();
  // A client claiming to move the host's ball.
  TransformSyncMessage forged;
  forged.objectId = onHost->GetComponent<NetworkObject>()->Id();
  forged.sequence = 1'000'000;
  forged.flags = TransformSyncMessage::kPosition | TransformSyncMessage::kTeleport;
  forged.position = {5, 5, 5};
  NetworkObject& clientObject = *onClient->GetComponent<NetworkObject>();
  pair.client.net.SendTransform(clientObject, forged, Delivery::Reliable);
  pair.StepUntil([&] { return LogHas("does not drive it"); }, 5.0);
  EXPECT_TRUE(LogHas("does not drive it"));
  EXPECT_EQ(onHost->transform().WorldPosition(), glm::vec3(0.0F));
}

}  // namespace
}  // namespace netcode::test

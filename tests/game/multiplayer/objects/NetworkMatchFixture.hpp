#pragma once
// Two phones in one test process, each its own world with the whole "Game_Network" scene on a data
// folder of its own, joined by an in-memory network (with the link's delay and loss a test asks for)
// whose clock advances with the worlds' frames. The host starts hosting and the client joins straight
// through the networking layer, so a test reaches a match with both balls without the lobby.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/objects/AsteroidManager_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"
#include "game/multiplayer/objects/HazardManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "support/netcode/MemoryTransport.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace game::test {

inline constexpr float kFrame = 1.0F / 60.0F;

struct Phone {
  Phone(const std::filesystem::path& dataDir, std::uint32_t seed) : world(std::make_unique<engine::World>(seed)) {
    testsupport::GameBoot boot{.dataDirectory = dataDir};
    testsupport::AddGameSystems(*world, boot);
    net = &world->AddSystem<netcode::NetworkManager>(*world);
    testsupport::LoadGameScene(*world, kNetworkScene);
    // A few frames on the lobby, as a player takes before hosting or joining: the scene's networked
    // managers subscribe to the connection notices meanwhile.
    for (int i = 0; i < 10; ++i) world->Frame(kFrame);
  }

  template <class T>
  [[nodiscard]] T& Find() const {
    T* found = world->FindFirst<T>();
    EXPECT_NE(found, nullptr);
    return *found;
  }
  [[nodiscard]] HazardManager_Network& Hazards() const { return Find<HazardManager_Network>(); }
  [[nodiscard]] AsteroidManager_Network& Asteroids() const { return Find<AsteroidManager_Network>(); }
  [[nodiscard]] CheerPrompts_Network& Prompts() const { return Find<CheerPrompts_Network>(); }
  [[nodiscard]] BallManager_Network& Balls() const { return Find<BallManager_Network>(); }
  [[nodiscard]] glm::vec3 Gravity() const { return engine::PhysicsWorld::For(*world).gravity(); }
  // This phone's own ball, as the hazards see it, or null before both balls are set.
  [[nodiscard]] BallController_Network* OwnBall() const {
    const BallManager_Network& balls = Balls();
    engine::GameObject* ball = world->Resolve(net->IsServer() ? balls.hostPlayerBall : balls.clientPlayerBall);
    return ball != nullptr ? ball->GetComponent<BallController_Network>() : nullptr;
  }
  // Whether a banner with this text went on screen or waits in the queue.
  [[nodiscard]] bool Cheered(const std::string& text) const {
    const CheerPrompts_Network& prompts = Prompts();
    for (const auto* list : {&prompts.shownPrompts, &prompts.cheerPromptsStack}) {
      for (const std::string& shown : *list) {
        if (shown == text) return true;
      }
    }
    return false;
  }

  std::unique_ptr<engine::World> world;
  netcode::NetworkManager* net = nullptr;
};

class NetworkMatchFixture : public ::testing::Test {
 protected:
  explicit NetworkMatchFixture(netcode::LinkConditions conditions = {})
      : network_(clock_, 11, conditions), host_(dir_.path() / "host", 1), client_(dir_.path() / "client", 2) {}

  void SetUp() override { engine::log::ClearRecent(); }

  void StartHost() {
    host_.net->SetTransport(std::make_unique<netcode::MemoryTransport>(network_, netcode::MemoryTransportSettings{.address = "host"}));
    ASSERT_TRUE(host_.net->StartHost());
  }

  // Hosting (unless it already is), joined, and both balls set on both phones; or a test failure.
  void Connect() {
    if (!host_.net->IsListening()) StartHost();
    client_.net->SetTransport(std::make_unique<netcode::MemoryTransport>(
        network_, netcode::MemoryTransportSettings{.address = "client", .serverAddress = "host"}));
    ASSERT_TRUE(client_.net->StartClient());
    ASSERT_TRUE(StepUntil([&] { return host_.OwnBall() != nullptr && client_.OwnBall() != nullptr; }, 15.0))
        << "both balls were never set on both phones";
    // The balls come to rest on the floor.
    Seconds(2.0);
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock_.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
      host_.world->Frame(kFrame);
      client_.world->Frame(kFrame);
    }
  }
  void Seconds(double seconds) { Step(static_cast<int>(seconds / kFrame + 0.5)); }
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // A goal of the client's own ball: its phone's report, and the ball's passage down through the ring
  // that the host's witness tells its judge of, at a placement of its own.
  void ClientGoal() {
    const std::uint64_t id = client_.net->LocalClientId();
    {
      const engine::World::Scope scope(*host_.world);
      ClaimJudge_Network::instance->RecordPassage(id, ++witnessedPlacements_);
    }
    const engine::World::Scope scope(*client_.world);
    Hoop_Network::GoalSuccessBroadcast_Local.Raise(id, 1);
  }

  // Host: starts a hazard as a roll would.
  void StartOnHost(HazardTypes hazard) {
    const engine::World::Scope scope(*host_.world);
    host_.Hazards().DebugHazardFunction(static_cast<std::int32_t>(hazard));
  }

  testsupport::TempDir dir_;
  netcode::ManualClock clock_;
  netcode::MemoryNetwork network_;
  Phone host_;
  Phone client_;
  // Placements of the stand-in witness, far from any the hoop's own witness numbers.
  std::uint32_t witnessedPlacements_ = 1000;
};

}  // namespace game::test

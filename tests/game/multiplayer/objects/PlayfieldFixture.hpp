#pragma once
// Two phones in one test process, each a headless game world in "Game_Network" with its own screen
// size and data folder, joined by the in-memory network (its clock advancing with their frames) and
// started as host and client directly, as the lobby would once the relay has paired them.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/base/GameSettings.hpp"
#include "game/base/SceneNames.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/match/Timer_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "game/save/SaveManager.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "support/netcode/MemoryTransport.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace game::test::playfield {

inline constexpr float kFrame = 1.0F / 60.0F;

struct Phone {
  Phone(std::uint32_t seed, glm::ivec2 screen, const std::filesystem::path& folder) : world(seed) {
    testsupport::BootGame(world, {.dataDirectory = folder,
                                  .scene = kNetworkScene,
                                  .input = screen,
                                  .renderScreen = screen,
                                  .uiPass = false,
                                  .settings = [](GameSettings& s) { s.headless = true; }});
    input = world.FindSystem<engine::Input>();
    world.Frame(kFrame);
    net = world.FindSystem<netcode::NetworkManager>();
  }

  // The current world's singletons are this phone's while the scope lives.
  template <class T>
  T* Instance(engine::WorldInstance<T>& instance) {
    return instance.In(world);
  }
  BallManager_Network& Balls() { return *BallManager_Network::instance.In(world); }
  HoopManager_Network& Hoops() { return *HoopManager_Network::instance.In(world); }
  ScoreManager_Network& Scores() { return *ScoreManager_Network::instance.In(world); }
  Timer_Network& Timer() { return *Timer_Network::instance.In(world); }
  GameManager& Game() { return *GameManager::instance.In(world); }
  ChallengeManager_Network& Challenge() { return *world.FindFirst<ChallengeManager_Network>(); }
  SaveManager& Save() { return *SaveManager::instance.In(world); }

  engine::World world;
  engine::Input* input = nullptr;
  netcode::NetworkManager* net = nullptr;
};

class PlayfieldFixture : public ::testing::Test {
 protected:
  explicit PlayfieldFixture(netcode::LinkConditions conditions = {}, glm::ivec2 hostScreen = {540, 960}, glm::ivec2 clientScreen = {540, 960})
      : network(clock, 11, conditions), host(1, hostScreen, dir.path() / "host"), client(2, clientScreen, dir.path() / "client") {}

  void SetUp() override { engine::log::ClearRecent(); }

  void Connect() {
    host.net->SetTransport(std::make_unique<netcode::MemoryTransport>(network, netcode::MemoryTransportSettings{.address = "host"}));
    ASSERT_TRUE(host.net->StartHost());
    client.net->SetTransport(std::make_unique<netcode::MemoryTransport>(
        network, netcode::MemoryTransportSettings{.address = "client", .serverAddress = "host"}));
    ASSERT_TRUE(client.net->StartClient());
    ASSERT_TRUE(StepUntil([&] { return client.Balls().LocalBall() != nullptr && host.Balls().LocalBall() != nullptr; }, 10.0))
        << "the balls were never set up on both phones";
    // The lobby's pages leave the screen at a match's start, so taps reach the balls.
    for (Phone* phone : {&host, &client}) {
      if (engine::GameObject* lobby = phone->world.Find("NetworkLobbyCanvas")) lobby->SetActive(false);
    }
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
      host.world.Frame(kFrame);
      client.world.Frame(kFrame);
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

  // Round one started by the host and in play on both phones, its hoop shown; the race is long
  // enough for the test's goals unless it says otherwise.
  void StartRound(std::int32_t winScore = 100) {
    for (Phone* phone : {&host, &client}) phone->Challenge().roundOneWinScore = winScore;
    {
      const engine::World::Scope entered(host.world);
      host.Challenge().StartChallenge();
    }
    ASSERT_TRUE(StepUntil([&] { return host.Challenge().IsRoundInPlay() && client.Challenge().IsRoundInPlay() && client.Hoops().HasActiveHoop(); }, 10.0))
        << "round one never came into play on both phones";
    Seconds(0.5);
  }
  // The hoop switched off or on by the host, as at a round's end and start.
  void SetRoundInPlay(bool inPlay) {
    const engine::World::Scope entered(host.world);
    if (inPlay) {
      host.Challenge().EnableHoopClientRPC();
    } else {
      host.Challenge().DisableHoopClientRPC();
    }
  }

  // Drops the phone's own ball through the ring from just above it, as a shot that falls in would;
  // true once the phone has seen its goal.
  bool DropThroughRing(Phone& phone) {
    const Hoop_Network& hoop = *phone.Hoops().hoop_network;
    const std::int32_t before = hoop.localGoals;
    PlaceAboveRing(phone);
    return StepUntil([&] { return hoop.localGoals > before; }, 3.0);
  }
  // The phone's own ball at rest just above the ring, from where it falls through.
  static void PlaceAboveRing(Phone& phone) {
    BallController_Network& ball = *phone.Balls().LocalBall();
    ball.rb->SetVelocity(glm::vec3(0.0F));
    ball.rb->SetAngularVelocity(glm::vec3(0.0F));
    const glm::vec3 ring = phone.Hoops().hoop_network->transform().WorldPosition();
    ball.gameObject().GetComponent<netcode::NetworkTransform>()->Teleport(ring + glm::vec3(0.0F, 1.0F, 0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
  }

  static bool Logged(const std::string& text) {
    for (const auto& line : engine::log::Recent()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::TempDir dir;
  netcode::ManualClock clock;
  netcode::MemoryNetwork network;
  Phone host;
  Phone client;
};

}  // namespace game::test::playfield

// Bytes per second one player sends in a match-like load, through the networking manager over direct
// ENet on loopback. Two devices (a host and a joining player, each its own world and NetworkManager)
// play at 60 frames a second: each moves its own ball all the time (the owner-driven transform sync of
// the ball, moving and spinning: 30 updates a second at most), taps once a second (BallTappedServerRPC, which the host
// answers with BallTappedClientRPC) and scores every three seconds (UpdateScoreServerRPC,
// CheckRoundOneCompleteServerRPC, SetNewHoopPosServerRPC, DecideHazardOnServerRPC; the host answers
// with UpdateScoreClientRPC and SetNewPosSequenceClientRPC). The host also sends the round timer each
// second. Counts what ENet put on the wire, its own headers and acknowledgements included, plus 28
// bytes of IPv4 and UDP header per datagram. Target for the joining player's upload: under 4 KB/s.
//   bench_match_bandwidth [seconds=10]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "netcode/manager/Rpc.hpp"
#include "netcode/transport/EnetTransport.hpp"

using namespace netcode;
using SteadyTime = std::chrono::steady_clock;

namespace {

// The match's scene managers, reduced to the calls of play.
class MatchCalls final : public NetworkBehaviour {
 public:
  ServerRpc<std::uint64_t, std::int32_t> UpdateScoreServerRPC{
      this, "UpdateScoreServerRPC",
      [this](std::uint64_t clientID, std::int32_t goalValue, const RpcContext& context) {
        if (clientID == context.senderClientId) UpdateScoreClientRPC(clientID == kServerClientId, goalValue);
      },
      RpcOwnership::Anyone};
  ClientRpc<bool, std::int32_t> UpdateScoreClientRPC{this, "UpdateScoreClientRPC", [](bool, std::int32_t) {}};
  ServerRpc<> CheckRoundOneCompleteServerRPC{this, "CheckRoundOneCompleteServerRPC", [] {}, RpcOwnership::Anyone};
  ServerRpc<> SetNewHoopPosServerRPC{this, "SetNewHoopPosServerRPC",
                                     [this] { SetNewPosSequenceClientRPC(glm::vec2(1.25F, 2.5F)); },
                                     RpcOwnership::Anyone};
  ClientRpc<glm::vec2> SetNewPosSequenceClientRPC{this, "SetNewPosSequenceClientRPC", [](glm::vec2) {}};
  ServerRpc<> DecideHazardOnServerRPC{this, "DecideHazardOnServerRPC", [] {}, RpcOwnership::Anyone};
  ClientRpc<std::int32_t, std::int32_t> UpdateTimerDisplayClientRPC{this, "UpdateTimerDisplayClientRPC",
                                                                    [](std::int32_t, std::int32_t) {}};
};

class BallCalls final : public NetworkBehaviour {
 public:
  ServerRpc<std::int32_t> BallTappedServerRPC{this, "BallTappedServerRPC",
                                              [this](std::int32_t tap) { BallTappedClientRPC(tap); },
                                              RpcOwnership::OwnerOnly};
  ClientRpc<std::int32_t> BallTappedClientRPC{this, "BallTappedClientRPC", [](std::int32_t) {}};
};

engine::GameObject& BuildBall(engine::World& world) {
  engine::GameObject& ball = world.CreateObject("PlayerBall");
  ball.AddComponent<NetworkObject>();
  ball.AddComponent<BallCalls>();
  ball.AddComponent<NetworkTransform>(NetworkTransformSettings{.authority = TransformAuthority::Owner});
  return ball;
}

struct Device {
  explicit Device(std::uint32_t seed) : world(seed), net(world.AddSystem<NetworkManager>(world)) {
    engine::GameObject& manager = world.CreateObject("MatchManager");
    manager.AddComponent<NetworkObject>().SetSceneObjectId(1);
    match = &manager.AddComponent<MatchCalls>();
    net.RegisterTemplate("ball", BuildBall);
  }
  engine::World world;
  NetworkManager& net;
  MatchCalls* match = nullptr;
  EnetTransport* transport = nullptr;
};

// A ball's flight: side to side, with bounces.
glm::vec3 Flight(double t, float side) {
  return {side * 2.5F * static_cast<float>(std::sin(t)), 1.0F + 3.0F * static_cast<float>(std::abs(std::cos(1.7 * t))),
          0.0F};
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  engine::log::SetLevel(engine::log::Level::Warn);
  Device host(1), player(2);

  auto hostTransport = std::make_unique<EnetTransport>(EnetTransportSettings{.port = 0});
  host.transport = hostTransport.get();
  host.net.SetTransport(std::move(hostTransport));
  if (!host.net.StartHost()) return 1;
  auto playerTransport = std::make_unique<EnetTransport>(EnetTransportSettings{.port = host.transport->BoundPort()});
  player.transport = playerTransport.get();
  player.net.SetTransport(std::move(playerTransport));
  if (!player.net.StartClient()) return 1;

  // Frames of real length, so that the devices' clocks, and the rates they send at, are wall time.
  auto lastFrame = SteadyTime::now();
  auto frame = [&] {
    std::this_thread::sleep_until(lastFrame + std::chrono::microseconds(16667));
    const auto now = SteadyTime::now();
    const float dt = std::chrono::duration<float>(now - lastFrame).count();
    lastFrame = now;
    host.world.Frame(dt);
    player.world.Frame(dt);
  };
  const auto connectBy = SteadyTime::now() + std::chrono::seconds(5);
  while (!player.net.IsConnectedClient() && SteadyTime::now() < connectBy) frame();
  if (!player.net.IsConnectedClient()) {
    std::fprintf(stderr, "the player could not connect\n");
    return 1;
  }
  for (const std::uint64_t clientId : {kServerClientId, player.net.LocalClientId()}) {
    host.net.InstantiateTemplate("ball")->GetComponent<NetworkObject>()->SpawnAsPlayerObject(clientId);
  }
  while (player.net.PlayerObjectOf(player.net.LocalClientId()) == nullptr) frame();
  NetworkObject* hostBall = host.net.PlayerObjectOf(kServerClientId);
  NetworkObject* playerBall = player.net.PlayerObjectOf(player.net.LocalClientId());

  const std::uint64_t playerBytes0 = player.transport->SentBytes(), playerDatagrams0 = player.transport->SentDatagrams();
  const std::uint64_t hostBytes0 = host.transport->SentBytes(), hostDatagrams0 = host.transport->SentDatagrams();
  const std::uint64_t playerMessages0 = player.net.Stats().messagesSent, playerPayload0 = player.net.Stats().bytesSent;
  const auto start = SteadyTime::now();
  const int frames = static_cast<int>(seconds * 60.0);
  for (int i = 0; i < frames; ++i) {
    const double t = std::chrono::duration<double>(SteadyTime::now() - start).count();
    // Moving and spinning, so that every update carries position and rotation.
    playerBall->transform().SetWorldPosition(Flight(t, 1.0F));
    playerBall->transform().SetWorldRotation(glm::angleAxis(static_cast<float>(t) * 4.0F, glm::vec3(0, 0, 1)));
    hostBall->transform().SetWorldPosition(Flight(t + 0.5, -1.0F));
    hostBall->transform().SetWorldRotation(glm::angleAxis(static_cast<float>(t) * -3.0F, glm::vec3(0, 0, 1)));
    if (i % 60 == 0) {
      playerBall->gameObject().GetComponent<BallCalls>()->BallTappedServerRPC(i % 120 == 0 ? -1 : 1);
      hostBall->gameObject().GetComponent<BallCalls>()->BallTappedServerRPC(1);
      host.match->UpdateTimerDisplayClientRPC(0, 59 - (i / 60) % 60);
    }
    if (i % 180 == 90) {
      MatchCalls& calls = *player.match;
      calls.UpdateScoreServerRPC(player.net.LocalClientId(), 1);
      calls.CheckRoundOneCompleteServerRPC();
      calls.SetNewHoopPosServerRPC();
      calls.DecideHazardOnServerRPC();
    }
    frame();
  }
  const double wall = std::chrono::duration<double>(SteadyTime::now() - start).count();
  auto rate = [wall](std::uint64_t bytes, std::uint64_t datagrams) {
    return static_cast<double>(bytes + 28 * datagrams) / wall;
  };
  const std::uint64_t playerBytes = player.transport->SentBytes() - playerBytes0;
  const std::uint64_t playerDatagrams = player.transport->SentDatagrams() - playerDatagrams0;
  const std::uint64_t hostBytes = host.transport->SentBytes() - hostBytes0;
  const std::uint64_t hostDatagrams = host.transport->SentDatagrams() - hostDatagrams0;
  std::printf("match-like load over direct ENet through the networking manager, %.1f s\n", wall);
  std::printf("  joining player's upload: %llu messages, %.0f B/s of messages, %.0f B/s on the wire with "
              "IPv4+UDP headers, %.1f datagrams/s (target < 4096 B/s)\n",
              static_cast<unsigned long long>(player.net.Stats().messagesSent - playerMessages0),
              static_cast<double>(player.net.Stats().bytesSent - playerPayload0) / wall,
              rate(playerBytes, playerDatagrams), static_cast<double>(playerDatagrams) / wall);
  std::printf("  host's upload: %.0f B/s on the wire with IPv4+UDP headers, %.1f datagrams/s\n",
              rate(hostBytes, hostDatagrams), static_cast<double>(hostDatagrams) / wall);
  player.net.Shutdown();
  host.net.Shutdown();
  return 0;
}

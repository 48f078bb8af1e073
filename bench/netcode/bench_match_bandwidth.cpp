// Bytes per second one player sends in a match-like load, over direct ENet on loopback: its ball's
// transform sync at 30 Hz (unreliable, position and rotation) plus the remote calls of play: a tap each
// second (BallTappedServerRPC) and, every three seconds, a goal's calls (UpdateScoreServerRPC,
// CheckRoundOneCompleteServerRPC, SetNewHoopPosServerRPC, DecideHazardOnServerRPC). Counts what ENet put
// on the wire, its own headers and acknowledgements included, plus 28 bytes of IPv4 and UDP header per
// datagram. Target: under 4 KB/s.
//   bench_match_bandwidth [seconds=5]

#include <enet/enet.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "netcode/codec/NetMessages.hpp"
#include "netcode/transport/EnetTransport.hpp"

using namespace swish::netcode;
using SteadyTime = std::chrono::steady_clock;

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
  EnetTransportSettings serverSettings;
  serverSettings.port = 0;
  EnetTransport server(serverSettings);
  if (!server.StartServer()) return 1;
  EnetTransportSettings clientSettings;
  clientSettings.port = server.BoundPort();
  EnetTransport client(clientSettings);
  client.StartClient();
  while (client.State() != TransportState::Running) {
    server.Poll();
    client.Poll();
  }
  // The client's ENet host is not exposed; its sent totals are read from the server's receive side.
  std::uint64_t payloadBytes = 0, messages = 0, received = 0;
  const auto start = SteadyTime::now();
  auto nextSync = start, nextTap = start, nextGoal = start;
  std::uint32_t tick = 0;
  while (SteadyTime::now() - start < std::chrono::duration<double>(seconds)) {
    const auto now = SteadyTime::now();
    auto send = [&](const NetMessage& message, Delivery delivery, std::uint8_t channel) {
      const auto bytes = EncodeMessage(message);
      payloadBytes += bytes.size();
      ++messages;
      client.Send(kServerPeerId, channel, bytes, delivery);
    };
    if (now >= nextSync) {
      nextSync += std::chrono::microseconds(33333);
      const float t = static_cast<float>(tick++) / 30.0f;
      TransformSyncMessage sync;
      sync.objectId = 12;
      sync.sequence = tick;
      sync.flags = TransformSyncMessage::kPosition | TransformSyncMessage::kRotation;
      sync.position = {std::sin(t) * 2.5f, 1.0f + std::abs(std::cos(t * 1.7f)) * 3.0f, 0.0f};
      sync.rotation = {0, 0, std::sin(t / 2), std::cos(t / 2)};
      send(sync, Delivery::Unreliable, 1);
    }
    if (now >= nextTap) {
      nextTap += std::chrono::seconds(1);
      send(RpcMessage{12, 0, 5, {Value{std::int32_t{1}}}}, Delivery::Reliable, 0);
    }
    if (now >= nextGoal) {
      nextGoal += std::chrono::seconds(3);
      send(RpcMessage{3, 0, 0, {Value{std::uint64_t{1}}, Value{std::int32_t{2}}}}, Delivery::Reliable, 0);
      send(RpcMessage{4, 1, 0, {}}, Delivery::Reliable, 0);
      send(RpcMessage{5, 0, 2, {}}, Delivery::Reliable, 0);
      send(RpcMessage{6, 0, 0, {}}, Delivery::Reliable, 0);
    }
    while (auto e = client.Poll()) {}
    while (auto e = server.Poll()) received += e->type == TransportEventType::Data;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const double wall = std::chrono::duration<double>(SteadyTime::now() - start).count();
  const std::uint64_t wireBytes = client.SentBytes();
  const std::uint64_t datagrams = client.SentDatagrams();
  std::printf("one player's upload in a match-like load, %.1f s over direct ENet\n", wall);
  std::printf("  messages %llu (%llu received), their bytes %.0f B/s\n", static_cast<unsigned long long>(messages),
              static_cast<unsigned long long>(received), static_cast<double>(payloadBytes) / wall);
  std::printf("  on the wire: %.0f B/s ENet, %.0f B/s with IPv4+UDP headers, %.1f datagrams/s (target < 4096 B/s)\n",
              static_cast<double>(wireBytes) / wall, static_cast<double>(wireBytes + 28 * datagrams) / wall,
              static_cast<double>(datagrams) / wall);
  return 0;
}

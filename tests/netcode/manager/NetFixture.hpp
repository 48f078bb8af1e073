#pragma once
// Two devices in one test process, each its own World with its own NetworkManager, joined by an
// in-memory network whose clock advances with the worlds' frames.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "netcode/codec/NetMessages.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "support/netcode/MemoryTransport.hpp"

namespace netcode::test {

inline constexpr float kFrame = 1.0F / 60.0F;

struct Device {
  explicit Device(std::uint32_t seed) : world(seed), net(world.AddSystem<NetworkManager>(world)) {}
  engine::World world;
  NetworkManager& net;
};

class NetPair {
 public:
  explicit NetPair(LinkConditions conditions = {}, std::uint64_t seed = 7) : network(clock, seed, conditions) {}

  // Builds the same scene content on both devices, as each device's scene builder would.
  void BuildOnBoth(const std::function<void(engine::World&)>& build) {
    build(host.world);
    build(client.world);
  }

  bool StartHost() {
    host.net.SetTransport(std::make_unique<MemoryTransport>(network, MemoryTransportSettings{.address = "host"}));
    return host.net.StartHost();
  }

  bool StartClient() {
    client.net.SetTransport(std::make_unique<MemoryTransport>(
        network, MemoryTransportSettings{.address = "client", .serverAddress = "host"}));
    return client.net.StartClient();
  }

  // Host and client connected, or a test failure.
  void Connect() {
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(StartClient());
    ASSERT_TRUE(StepUntil([&] { return client.net.IsConnectedClient(); }, 10.0)) << "the client never connected";
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      clock.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
      host.world.Frame(kFrame);
      client.world.Frame(kFrame);
    }
  }

  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  ManualClock clock;
  MemoryNetwork network;
  Device host{1};
  Device client{2};
};

// A client that speaks the message format by hand, to send what a well-behaved client never would.
class RawClient {
 public:
  RawClient(NetPair& pair, const std::string& address)
      : pair_(pair), transport_(pair.network, {.address = address, .serverAddress = "host"}) {}

  // Connects and introduces itself; true once the host has sent everything spawned.
  bool Join() {
    if (!transport_.StartClient()) return false;
    return pair_.StepUntil([&] {
      Pump();
      return ready_;
    }, 10.0);
  }

  void Send(const std::vector<std::uint8_t>& bytes) { transport_.Send(kServerPeerId, 0, bytes, Delivery::Reliable); }

  void Pump() {
    while (auto event = transport_.Poll()) {
      if (event->type == TransportEventType::Connected) Send(EncodeMessage(HandshakeMessage{"1", 42}));
      if (event->type != TransportEventType::Data) continue;
      const auto message = DecodeMessage(event->payload);
      ready_ = ready_ || (message && std::holds_alternative<SceneReadyMessage>(message.Value()));
    }
  }

  // Steps both devices, keeping this client's transport going.
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      pair_.Step();
      Pump();
    }
  }

 private:
  NetPair& pair_;
  MemoryTransport transport_;
  bool ready_ = false;
};

inline bool LogHas(const std::string& text) {
  for (const auto& line : engine::log::Recent()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace netcode::test

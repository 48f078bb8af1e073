#pragma once
// Two devices in one test process, each its own World with its own NetworkManager, joined by an
// in-memory network whose clock advances with the worlds' frames.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/MemoryTransport.hpp"

namespace swish::netcode::test {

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

inline bool LogHas(const std::string& text) {
  for (const auto& line : engine::log::Recent()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace swish::netcode::test

// Fuzzes what the networking manager does with whatever arrives: each input is one message, from a
// connected client to a running host, or from the host to a connected client (the first byte picks
// which, and the channel). Whatever decodes is then dispatched: object, behaviour and call ids, typed
// arguments, variables, spawns of templates and scene objects, despawns, transform updates. Nothing
// may crash, read out of bounds or leak an object the manager no longer tracks.

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "netcode/codec/NetMessages.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"
#include "netcode/transport/Transport.hpp"

using namespace netcode;

namespace {

// Hands the manager the events the harness queues, and keeps what it sends.
class InjectedTransport final : public Transport {
 public:
  bool StartServer() override { return Start(true); }
  bool StartClient() override { return Start(false); }
  bool Send(PeerId, std::uint8_t, std::span<const std::uint8_t> payload, Delivery) override {
    if (state_ != TransportState::Running) return false;
    lastSent.assign(payload.begin(), payload.end());
    return true;
  }
  std::optional<TransportEvent> Poll() override {
    if (events.empty()) return std::nullopt;
    TransportEvent event = std::move(events.front());
    events.pop_front();
    return event;
  }
  void DisconnectPeer(PeerId) override {}
  void Shutdown() override { state_ = TransportState::Closed; }
  TransportState State() const override { return state_; }
  bool IsServer() const override { return server_; }
  std::uint8_t ChannelCount() const override { return 2; }
  std::string LastError() const override { return {}; }

  void Deliver(PeerId peer, std::uint8_t channel, std::vector<std::uint8_t> bytes) {
    events.push_back({TransportEventType::Data, peer, channel, std::move(bytes), {}});
  }

  std::deque<TransportEvent> events;
  std::vector<std::uint8_t> lastSent;

 private:
  bool Start(bool server) {
    server_ = server;
    state_ = TransportState::Running;
    return true;
  }
  bool server_ = false;
  TransportState state_ = TransportState::Idle;
};

class Target final : public NetworkBehaviour {
 public:
  ServerRpc<std::int32_t> IntServerRPC{this, "IntServerRPC", [](std::int32_t) {}, RpcOwnership::Anyone};
  ServerRpc<std::uint64_t, std::int32_t> ScoreServerRPC{this, "ScoreServerRPC", [](std::uint64_t, std::int32_t) {},
                                                        RpcOwnership::Anyone};
  ServerRpc<std::string> OwnerServerRPC{this, "OwnerServerRPC", [](const std::string&) {}, RpcOwnership::OwnerOnly};
  ServerRpc<std::optional<std::string>> MaybeServerRPC{this, "MaybeServerRPC", [](const std::optional<std::string>&) {},
                                                       RpcOwnership::Anyone};
  ClientRpc<NetworkObjectRef, NetworkObjectRef, std::int32_t> RefsClientRPC{
      this, "RefsClientRPC", [this](NetworkObjectRef a, NetworkObjectRef b, std::int32_t) {
        (void)networkManager()->Resolve(a);
        (void)networkManager()->Resolve(b);
      }};
  ClientRpc<glm::vec2, glm::vec3, glm::quat, float, bool> ShapesClientRPC{
      this, "ShapesClientRPC", [](glm::vec2, glm::vec3, glm::quat, float, bool) {}};
  NetworkVariable<std::int32_t> hostWritten{this, -1};
  NetworkVariable<glm::vec2> ownerWritten{this, glm::vec2(0.0F), VariableRead::Everyone, VariableWrite::Owner};
  NetworkVariable<std::string> ownerRead{this, std::string("x"), VariableRead::Owner, VariableWrite::Server};
};

engine::GameObject& BuildTemplate(engine::World& world) {
  engine::GameObject& object = world.CreateObject("Spawned");
  object.AddComponent<NetworkObject>();
  object.AddComponent<Target>();
  object.AddComponent<NetworkTransform>();
  return object;
}

struct Device {
  explicit Device(bool host) : net(world.AddSystem<NetworkManager>(world)) {
    engine::GameObject& placed = world.CreateObject("Placed");
    placed.AddComponent<NetworkObject>().SetSceneObjectId(1);
    placed.AddComponent<Target>();
    placed.AddComponent<NetworkTransform>(NetworkTransformSettings{.authority = TransformAuthority::Server});
    net.RegisterTemplate("spawned", BuildTemplate);
    auto owned = std::make_unique<InjectedTransport>();
    transport = owned.get();
    net.SetTransport(std::move(owned));
    if (host) {
      net.StartHost();
      transport->events.push_back({TransportEventType::Connected, 1, 0, {}, {}});
      transport->Deliver(1, 0, EncodeMessage(HandshakeMessage{net.Config().appVersion, 5}));
      Frame();
      // A template object owned by the client, so that owner checks pass as well as fail.
      if (engine::GameObject* ball = net.InstantiateTemplate("spawned")) {
        ball->GetComponent<NetworkObject>()->SpawnAsPlayerObject(1);
      }
    } else {
      net.StartClient();
      transport->events.push_back({TransportEventType::Connected, kServerPeerId, 0, {}, {}});
      Frame();
      const auto hello = DecodeMessage(transport->lastSent);
      const std::uint64_t nonce = hello ? std::get<HandshakeMessage>(hello.Value()).nonce : 0;
      transport->Deliver(kServerPeerId, 0, EncodeMessage(HandshakeAcceptMessage{1, 0, nonce}));
      transport->Deliver(kServerPeerId, 0, EncodeMessage(SpawnMessage{.objectId = 1, .sceneObjectId = 1}));
      transport->Deliver(kServerPeerId, 0, EncodeMessage(SceneReadyMessage{1}));
    }
    Frame();
  }
  void Frame() { world.Frame(1.0F / 60.0F); }

  engine::World world;
  NetworkManager& net;
  InjectedTransport* transport = nullptr;
};

struct Harness {
  Harness() : host(true), client(false) {}
  Device host;
  Device client;
  int runs = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Harness> harness;
  if (size == 0) return 0;
  // Start over now and then, so that objects spawned by earlier inputs do not pile up.
  if (!harness || ++harness->runs > 500) {
    engine::log::SetLevel(engine::log::Level::Off);
    harness.reset();
    harness = std::make_unique<Harness>();
  }
  const bool toHost = (data[0] & 1) == 0;
  const std::uint8_t channel = (data[0] >> 1) & 1;
  Device& device = toHost ? harness->host : harness->client;
  if (!device.net.IsListening()) return 0;
  device.transport->Deliver(toHost ? 1 : kServerPeerId, channel, {data + 1, data + size});
  device.Frame();
  if (device.net.SpawnedCount() > 4096) std::abort();
  return 0;
}

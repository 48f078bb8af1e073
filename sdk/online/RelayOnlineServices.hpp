#pragma once
// OnlineServices as a client of the relay service (swishvale-relay) at a configured HOST:PORT: one ENet
// connection to the relay, opened on the first request (after the relay's address check) and kept,
// carries sign-in and allocation requests. A request with no answer within the time-out fails as
// Unreachable. When the relay runs as several nodes, a join asked at one node may be answered with the
// node that holds the code: the services move to that node and ask again there.

#include <deque>
#include <functional>
#include <map>

#include "netcode/codec/Clock.hpp"
#include "netcode/codec/RelayMessages.hpp"
#include "netcode/transport/EnetLibrary.hpp"
#include "netcode/transport/RelayConnector.hpp"
#include "sdk/online/OnlineServices.hpp"
#include "sdk/online/RelayAddress.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace sdk::online {

struct RelayOnlineSettings {
  std::string relayAddress = std::string(kDefaultRelayAddress);
  netcode::Duration requestTimeout = std::chrono::seconds(5);
};

class RelayOnlineServices final : public OnlineServices {
 public:
  explicit RelayOnlineServices(RelayOnlineSettings settings = {},
                               netcode::Clock& clock = netcode::SteadyClock::Instance());
  ~RelayOnlineServices() override;

  void Initialize(std::function<void(const OnlineError&)> done) override;
  bool IsInitialized() const override { return initialized_; }
  void SignInAnonymously(Callback<std::string> done) override;
  bool IsSignedIn() const override { return !token_.empty(); }
  std::string PlayerId() const override { return playerId_; }
  std::string SessionToken() const override { return token_; }
  void CreateAllocation(int maxConnections, Callback<Allocation> done) override;
  void GetJoinCode(const std::string& allocationId, Callback<std::string> done) override;
  void JoinAllocation(const std::string& joinCode, Callback<sdk::online::JoinAllocation> done) override;
  void Poll() override;

  const RelayOnlineSettings& Settings() const { return settings_; }

 private:
  using Finish = std::function<void(const netcode::RelayResponse* response, const OnlineError* error)>;
  struct Pending {
    netcode::RelayRequest request;
    netcode::TimePoint deadline{};
    bool sent = false;
    bool moved = false;  // already sent on to the node that holds its join code
    Finish finish;
  };

  void Submit(netcode::RelayRequest request, Finish finish);
  bool EnsureConnecting();
  void SendPending();
  void FailAll(const OnlineError& error);
  // Another node holds the join code asked for: reconnect there and ask again.
  void FollowToNode(const std::string& nodeAddress);
  void Later(std::function<void()> callback) { ready_.push_back(std::move(callback)); }
  void Disconnect();

  netcode::EnetLibrary library_;
  RelayOnlineSettings settings_;
  netcode::Clock& clock_;
  RelayAddress address_;
  bool initialized_ = false;
  std::string playerId_;
  std::string token_;
  ENetHost* host_ = nullptr;
  netcode::RelayConnector connector_;
  ENetPeer* relay_ = nullptr;  // once the relay has seen this address receive, and ENet is connecting
  bool connected_ = false;
  std::uint32_t nextRequestId_ = 1;
  std::map<std::uint32_t, Pending> pending_;
  std::deque<std::function<void()>> ready_;
};

}  // namespace sdk::online

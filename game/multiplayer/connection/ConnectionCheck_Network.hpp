#pragma once
// A networked check that two devices hear each other, for the console and end-to-end tests: a phone's
// call to the host, the host's call to every phone, and a value the host writes and every phone reads.
#include <cstdint>
#include <string>

#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ConnectionCheck_Network : public netcode::NetworkBehaviour {
 public:
  // On the host: writes hostCheckValue and calls every phone; on a phone: calls the host.
  void SendCheck(const std::string& text);

  netcode::NetworkVariable<std::string> hostCheckValue{this};

  void WriteState(nlohmann::ordered_json& state) const override;

 private:
  void OnCheckFromClient(const std::string& text, const netcode::RpcContext& context);
  void OnCheckFromHost(const std::string& text);

  netcode::ServerRpc<std::string> CheckServerRPC{this, "CheckServerRPC", &ConnectionCheck_Network::OnCheckFromClient,
                                                        netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<std::string> CheckClientRPC{this, "CheckClientRPC", &ConnectionCheck_Network::OnCheckFromHost};

  std::string lastFromClient_;
  std::uint64_t lastClientId_ = 0;
  std::string lastFromHost_;
};

}  // namespace game

#pragma once
// What a transport needs to go through the relay service: the relay's address, the allocation, this
// side's connection data and session token. Built from an allocation (host) or a joined allocation
// (client) of the online services, with the connection type "udp", the only one the relay offers.

#include <cstdint>
#include <string>
#include <vector>

namespace netcode {

struct RelayServerData {
  std::string relayHost = "127.0.0.1";
  std::uint16_t relayPort = 0;
  std::string allocationId;
  std::vector<std::uint8_t> connectionData;      // this side's
  std::vector<std::uint8_t> hostConnectionData;  // the host's; for a host the same as connectionData
  std::string sessionToken;                      // the signed-in player's token
  bool isHost = false;
  std::string connectionType = "udp";
};

}  // namespace netcode

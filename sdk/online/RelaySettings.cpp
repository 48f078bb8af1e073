/*
 * Copies an allocation, the session token and the connection type into the transport's relay
 * settings, with one overload for a host and one for a joining client. They differ in isHost and
 * in where hostConnectionData comes from.
 */
#include "sdk/online/RelaySettings.hpp"

namespace sdk::online {

netcode::RelayServerData MakeRelayServerData(const Allocation& allocation, const std::string& sessionToken,
                                             const std::string& connectionType) {
  netcode::RelayServerData data;
  data.relayHost = allocation.relayHost;
  data.relayPort = allocation.relayPort;
  data.allocationId = allocation.allocationId;
  data.connectionData = allocation.connectionData;
  // The host is its own host, so both connection-data fields hold the same bytes.
  data.hostConnectionData = allocation.connectionData;
  data.sessionToken = sessionToken;
  data.isHost = true;
  data.connectionType = connectionType;
  return data;
}

netcode::RelayServerData MakeRelayServerData(const JoinAllocation& allocation, const std::string& sessionToken,
                                             const std::string& connectionType) {
  netcode::RelayServerData data;
  data.relayHost = allocation.relayHost;
  data.relayPort = allocation.relayPort;
  data.allocationId = allocation.allocationId;
  data.connectionData = allocation.connectionData;
  // A client needs two distinct values: its own data above and the host's here.
  data.hostConnectionData = allocation.hostConnectionData;
  data.sessionToken = sessionToken;
  data.isHost = false;
  data.connectionType = connectionType;
  return data;
}

}  // namespace sdk::online
